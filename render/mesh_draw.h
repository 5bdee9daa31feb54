// The mesh walks: project a mesh's vertices, shade them, and hand its face
// lists to the insertion routines.
//
// Object mesh words: centre x, y, z, radius, flags (bit 0: faces crossing the
// near plane are cut rather than dropped); vertex count and vertices (x, y,
// z); normal count n and n normals, or -n vertex shades; then textured quads,
// textured triangles, flat quads and flat triangles, each a count and faces.
// Room mesh words: vertex count and vertices (x, y, z, shade); textured
// quads; textured triangles; sprites (vertex index, sprite number).
#pragma once
#include <cstdint>

constexpr int16_t kMeshClipsNearPlane = 0x1;

// Projects, shades and inserts one object mesh under the top matrix; draws
// nothing when every vertex shares a clip bit.
void DrawObjectMesh(const int16_t* mesh);
// DrawObjectMesh under the top matrix blended with the blend stack's top.
void DrawObjectMeshBlended(const int16_t* mesh);
// Projects the room's vertices and inserts its faces and sprites under the
// top matrix, within the current clip rectangle.
void DrawRoomMesh(const int16_t* room_mesh);
