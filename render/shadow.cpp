// The blob shadow: a darkened octagon on the floor under an item, sized from
// its key frame's box.
#include "kernel/world/items.h"
#include "render/frame_present.h"
#include "render/geometry/matrix.h"
#include "render/geometry/projection.h"
#include "render/insert.h"

namespace {
constexpr int32_t kShadowRow = 24;
}   // namespace

void S_DrawObjectShadow(int32_t size, const int16_t* bounds, const Item* item) {
  if (bounds == nullptr || item == nullptr) return;
  const int32_t cx = (bounds[0] + bounds[1]) / 2;
  const int32_t cz = (bounds[4] + bounds[5]) / 2;
  const int32_t dx = (bounds[1] - bounds[0]) * size / 1024;
  const int32_t dz = (bounds[5] - bounds[4]) * size / 1024;
  const int32_t corners[8][2] = {{cx - dx, cz + 2 * dz}, {cx + dx, cz + 2 * dz}, {cx + 2 * dx, cz + dz},
                                 {cx + 2 * dx, cz - dz}, {cx + dx, cz - 2 * dz}, {cx - dx, cz - 2 * dz},
                                 {cx - 2 * dx, cz - dz}, {cx - 2 * dx, cz + dz}};
  // The outline in the object-vertex form: flags, count, then x, y, z each.
  int16_t outline[2 + 8 * 3];
  outline[0] = 1;
  outline[1] = 8;
  for (int i = 0; i < 8; ++i) {
    outline[2 + i * 3] = int16_t(corners[i][0]);
    outline[3 + i * 3] = 0;
    outline[4 + i * 3] = int16_t(corners[i][1]);
  }
  MatrixPush();
  MatrixTranslateWorld(item->pose.x, item->floor, item->pose.z);
  MatrixRotateY(item->pose.yaw);
  if (ProjectObjectVertices(outline + 1) != nullptr) InsertDarkPolygon8(projected_vertices, kShadowRow);
  MatrixPop();
}
