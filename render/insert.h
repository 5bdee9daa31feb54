// Polygon and sprite insertion: faces of the mesh just projected (indices
// into projected_vertices) are culled, cut at the near plane and at the
// polygon clip bounds, and entered into the draw list as 2D records; sprites
// likewise. With accel_enabled every inserter hands its whole call to the
// accelerator instead, and nothing enters the draw list.
//
// Face lists are given as the faces after the list's count word, with the
// count; each face is its vertex indices and a last word (object texture or
// palette colour). Each face inserter returns the position after its faces.
// Faces naming a vertex the last projection pass did not fill, or a texture
// whose page is not loaded, are dropped.
#pragma once
#include <cstdint>

struct ProjectedVertex;

// Textured faces whose depth key is below this view depth are drawn
// perspective-correct (by the room and near-clipping inserters). The detail
// setting picks 0 (never), 50331648 or 100663296.
extern int32_t perspective_threshold;
constexpr int32_t kPerspectiveThresholdMedium = 50331648;   // depth 3072
constexpr int32_t kPerspectiveThresholdHigh = 100663296;    // depth 6144

const int16_t* InsertRoomTexturedQuads(const int16_t* faces, int32_t count);
const int16_t* InsertRoomTexturedTris(const int16_t* faces, int32_t count);
const int16_t* InsertClippedTexturedQuads(const int16_t* faces, int32_t count);
const int16_t* InsertClippedTexturedTris(const int16_t* faces, int32_t count);
const int16_t* InsertTexturedQuads(const int16_t* faces, int32_t count);
const int16_t* InsertTexturedTris(const int16_t* faces, int32_t count);
const int16_t* InsertFlatQuads(const int16_t* faces, int32_t count);
const int16_t* InsertFlatTris(const int16_t* faces, int32_t count);

// The blob shadow: eight projected vertices, darkened through brightness row `row`.
void InsertDarkPolygon8(const ProjectedVertex* vertices, int32_t row);

void InsertWorldSprite(int32_t x, int32_t y, int32_t z, int32_t sprite, int32_t shade);
void InsertRelativeSprite(int32_t x, int32_t y, int32_t z, int32_t sprite, int32_t shade);
// Pairs of (vertex index, sprite number); returns the position after them.
const int16_t* InsertRoomSprites(const int16_t* list, int32_t count);
// scale is 16.16.
void InsertUniformScaledSprite(int32_t x, int32_t y, int32_t scale, int32_t sprite, int32_t shade);

// ---- Clipping ----
// Polygon clip vertex: screen x, y, then q = 2^33 / view z, u q, v q, shade.
struct ClipVertex {
  float x, y, q, uq, vq, shade;
};
// Input of the near-plane cut.
struct NearClipVertex {
  float view_x, view_y, view_z, screen_x, screen_y, u, v, shade;
};
struct ShadedClipVertex {
  float x, y, shade;
};
struct FlatClipVertex {
  float x, y;
};

constexpr int32_t kClipBufferSize = 20;
extern ClipVertex clip_buffer[kClipBufferSize];

// Sutherland-Hodgman against view z = near_z; the count of vertices written
// to `out` (at most kClipBufferSize), or 0 when 2 or fewer remain.
int32_t ClipNearPlane(int32_t count, const NearClipVertex* in, ClipVertex* out);
// In place against the polygon clip bounds, x first then y; the new count or
// 0 when fewer than 3 vertices remain. `count` is at most kClipBufferSize.
int32_t ClipTexturedPolygon(int32_t count, ClipVertex* vertices);
int32_t ClipShadedPolygon(int32_t count, ShadedClipVertex* vertices);
int32_t ClipFlatPolygon(int32_t count, FlatClipVertex* vertices);

// Enters a clipped polygon of `count` vertices as a Gouraud record in
// palette colour `colour` with depth key `key` (nothing when the list is full).
void EnterShadedPolygon(const ShadedClipVertex* vertices, int32_t count, int32_t colour, int32_t key);

void InsertToProgramStart();
