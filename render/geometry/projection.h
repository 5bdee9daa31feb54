// Vertex projection: the vertices of the mesh being drawn are carried into
// view space, projected onto the window and given clip codes; faces name
// them by index into projected_vertices.
#pragma once
#include <cstdint>

struct ProjectedVertex {
  int32_t view_x, view_y, view_z;   // view coordinates x 16384
  int32_t screen_x, screen_y;       // window pixels, -32760..32760; unset when nearer than near_z
  int16_t clip;                     // kClip* bits
  int16_t shade;                    // 0 brightest .. 8191 darkest
};

enum : int16_t {
  kClipLeft = 1,
  kClipRight = 2,
  kClipTop = 4,
  kClipBottom = 8,
  kClipFar = 16,                 // room vertices only
  kClipNear = int16_t(0x8000),   // nearer than near_z; no other bit, no screen position
};

constexpr int32_t kMaxProjectedVertices = 1500;
constexpr int32_t kScreenLimit = 32760;
constexpr int32_t kMaxShade = 8191;

extern ProjectedVertex projected_vertices[kMaxProjectedVertices];
// Vertices the last projection pass filled; faces naming others are dropped.
extern int32_t projected_vertex_count;

// Each takes the list's count word and returns the position after the list.
// Lists longer than projected_vertices are read past, their extra vertices
// left out. ProjectObjectVertices returns null when every vertex shares a
// clip bit (the mesh is not drawn).
const int16_t* ProjectObjectVertices(const int16_t* list);
const int16_t* ProjectRoomVertices(const int16_t* list);

// 1 when first . (second x third) of the view positions is positive.
int32_t TripleProduct(const ProjectedVertex& first, const ProjectedVertex& second, const ProjectedVertex& third);

void ProjectionToProgramStart();
