/*
 * Draws object and room meshes by walking their word lists in order: project the vertices, shade
 * them (objects only), then hand each face list, a count word followed by its faces, to an
 * insertion routine that returns the position after that list. The polygon clip rectangle is set
 * before any insertion, so every face of one mesh is cut against the same bounds.
 */
#include "render/mesh_draw.h"

#include "render/geometry/matrix.h"
#include "render/geometry/projection.h"
#include "render/geometry/view_window.h"
#include "render/insert.h"
#include "render/lighting.h"

void DrawObjectMesh(const int16_t* mesh) {
  if (mesh == nullptr) return;
  // The flags word is read before projection moves the position past the header.
  const int16_t flags = mesh[4];
  const int16_t* p = ProjectObjectVertices(mesh + 5);
  // A null return leaves the clip rectangle as it was and inserts nothing.
  if (p == nullptr) return;
  // Objects are culled against the clip rectangle by their clip codes but cut
  // only at the window's edges.
  polygon_clip_left = 0.0f;
  polygon_clip_top = 0.0f;
  polygon_clip_right = float(window_max_x);
  polygon_clip_bottom = float(window_max_y);
  p = ShadeObjectVertices(p);
  // Only the textured lists have near-plane-cutting forms; flat faces take the same routines
  // either way.
  if (flags & kMeshClipsNearPlane) {
    p = InsertClippedTexturedQuads(p + 1, p[0]);
    p = InsertClippedTexturedTris(p + 1, p[0]);
  } else {
    p = InsertTexturedQuads(p + 1, p[0]);
    p = InsertTexturedTris(p + 1, p[0]);
  }
  p = InsertFlatQuads(p + 1, p[0]);
  InsertFlatTris(p + 1, p[0]);
}

void DrawRoomMesh(const int16_t* room_mesh) {
  if (room_mesh == nullptr) return;
  polygon_clip_left = float(clip_left);
  polygon_clip_top = float(clip_top);
  polygon_clip_right = float(clip_right);
  polygon_clip_bottom = float(clip_bottom);
  const int16_t* p = ProjectRoomVertices(room_mesh);
  p = InsertRoomTexturedQuads(p + 1, p[0]);
  p = InsertRoomTexturedTris(p + 1, p[0]);
  InsertRoomSprites(p + 1, p[0]);
}

void DrawObjectMeshBlended(const int16_t* mesh) {
  MatrixPush();
  // The blend happens on a pushed copy, so the caller's top matrix is back in place after the pop.
  BlendTopMatrix();
  DrawObjectMesh(mesh);
  MatrixPop();
}
