// Keeping the camera out of walls: the navigation boxes around the ideal
// point tell where the open floor ends, and the clip routines slide the
// point back inside.
#include "kernel/game/camera.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/level.h"
#include "kernel/world/line_of_sight.h"
#include "kernel/world/sectors.h"
#include "render/geometry/maths.h"

namespace {

// Each box limit is pulled 256 inward before clipping, so the camera stays that far from a wall.
constexpr int32_t kWallMargin = 256;

// The navigation box under (x, z) of `room`, or null when the room or the
// sector has none.
const Box* box_at(int16_t room, int32_t x, int32_t z) {
  // Null also when no box table is loaded or the sector's box is kNoBox or out of range.
  if (room < 0 || room >= room_count || !boxes) return nullptr;
  const Sector* s = RoomSectorAt(rooms[room], x, z);
  if (!s || s->box == kNoBox || s->box >= box_count) return nullptr;
  return &boxes[s->box];
}

// Squares above 32 bits are clamped before SquareRoot.
int32_t root64(int64_t v) { return SquareRoot(v > 0xffffffffLL ? 0xffffffffu : uint32_t(v)); }

}   // namespace

int32_t IsCameraPointBlocked(int32_t x, int32_t y, int32_t z, int16_t room) {
  const Sector* s = FindSector(x, y, z, &room);
  const int32_t h = GetHeight(s, x, y, z);
  const int32_t c = GetCeiling(s, x, y, z);
  // A point exactly on the floor or ceiling counts as blocked.
  return !(y < h && y > c);
}

int32_t ClampCameraInsideBox(RoomPoint* point, int32_t margin) {
  int16_t room = point->room;
  const Sector* sector = FindSector(point->x, point->y, point->z, &room);
  if (sector->box == kNoBox || sector->box >= box_count) return 0;
  const Box& box = boxes[sector->box];
  const int32_t x = point->x, y = point->y, z = point->z;

  // An axis moves only where the point is within margin of a box side and the point margin further
  // out is blocked, so an open neighbour is no wall; both tests use the original coordinates.
  if (z < box.z_min + margin && IsCameraPointBlocked(x, y, z - margin, point->room)) point->z = box.z_min + margin;
  else if (z > box.z_max - margin && IsCameraPointBlocked(x, y, z + margin, point->room)) point->z = box.z_max - margin;
  if (x < box.x_min + margin && IsCameraPointBlocked(x - margin, y, z, point->room)) point->x = box.x_min + margin;
  else if (x > box.x_max - margin && IsCameraPointBlocked(x + margin, y, z, point->room)) point->x = box.x_max - margin;

  // The return keeps y margin inside floor and ceiling: floor 1000, margin 306 and y 900 give h
  // 694 and -206; CameraModeLook adds it, CameraModeFixed drops it.
  int32_t h = GetHeight(sector, x, y, z) - margin;
  int32_t c = GetCeiling(sector, x, y, z) + margin;
  if (c > h) h = c = (h + c) >> 1;
  if (y > h) return h - y;
  if (y < c) return c - y;
  return 0;
}

void ShiftCameraClearOfWalls(RoomPoint* ideal, CameraClipRoutine clip) {
  const RoomPoint& target = camera_state.target;
  // HasLineOfSight pulls the ideal back toward the target first; the limits then come from the
  // target's box, or the ideal's own box when it lies outside that one.
  HasLineOfSight(&target, ideal);

  // Without a box under the target there are no limits to slide along.
  const Box* box = box_at(target.room, target.x, target.z);
  if (!box) return;
  const bool outside = ideal->z < box->z_min || ideal->z > box->z_max || ideal->x < box->x_min || ideal->x > box->x_max;
  if (outside) {
    if (const Box* own = box_at(ideal->room, ideal->x, ideal->z)) box = own;
  }
  int32_t z_min = box->z_min, z_max = box->z_max, x_min = box->x_min, x_max = box->x_max;

  // Open neighbours of the ideal point's sector widen the limits.
  const int32_t below_z = (ideal->z - 1024) | 1023, above_z = (ideal->z + 1024) & ~1023;
  const int32_t below_x = (ideal->x - 1024) | 1023, above_x = (ideal->x + 1024) & ~1023;
  // An open side widens the limit to the neighbour's box; a blocked side is a wall, the only kind
  // the clip routines act on.
  const bool wall_z_min = IsCameraPointBlocked(ideal->x, ideal->y, below_z, ideal->room) != 0;
  if (!wall_z_min)
    if (const Box* b = box_at(ideal->room, ideal->x, below_z); b && b->z_min < z_min) z_min = b->z_min;
  const bool wall_z_max = IsCameraPointBlocked(ideal->x, ideal->y, above_z, ideal->room) != 0;
  if (!wall_z_max)
    if (const Box* b = box_at(ideal->room, ideal->x, above_z); b && b->z_max > z_max) z_max = b->z_max;
  const bool wall_x_min = IsCameraPointBlocked(below_x, ideal->y, ideal->z, ideal->room) != 0;
  if (!wall_x_min)
    if (const Box* b = box_at(ideal->room, below_x, ideal->z); b && b->x_min < x_min) x_min = b->x_min;
  const bool wall_x_max = IsCameraPointBlocked(above_x, ideal->y, ideal->z, ideal->room) != 0;
  if (!wall_x_max)
    if (const Box* b = box_at(ideal->room, above_x, ideal->z); b && b->x_max > x_max) x_max = b->x_max;

  z_min += kWallMargin;
  z_max -= kWallMargin;
  x_min += kWallMargin;
  x_max -= kWallMargin;

  bool clipped = false;
  // The other axis's limit on the ideal point's side of the target, and the far one.
  const int32_t near_x = ideal->x < target.x ? x_min : x_max, far_x = ideal->x < target.x ? x_max : x_min;
  const int32_t near_z = ideal->z < target.z ? z_min : z_max, far_z = ideal->z < target.z ? z_max : z_min;
  // z is tried first and x only when z clipped nothing, so one axis at most is clipped per call,
  // and the room is looked up again only after a clip.
  if (ideal->z < z_min && wall_z_min) {
    clip(&ideal->z, &ideal->x, target.x, target.z, z_min, near_x, z_max, far_x);
    clipped = true;
  } else if (ideal->z > z_max && wall_z_max) {
    clip(&ideal->z, &ideal->x, target.x, target.z, z_max, near_x, z_min, far_x);
    clipped = true;
  }
  if (!clipped) {
    if (ideal->x < x_min && wall_x_min) {
      clip(&ideal->x, &ideal->z, target.z, target.x, x_min, near_z, x_max, far_z);
      clipped = true;
    } else if (ideal->x > x_max && wall_x_max) {
      clip(&ideal->x, &ideal->z, target.z, target.x, x_max, near_z, x_min, far_z);
      clipped = true;
    }
  }
  if (clipped) FindSector(ideal->x, ideal->y, ideal->z, &ideal->room);
}

// main is the axis clipped and other the one across it; both moves keep the point on its line
// through the target: target (0,0), point (2000,1000), edge 1500 give other 1500*1000/2000 = 750.
void CameraClipLinear(int32_t* main, int32_t* other, int32_t target_other, int32_t target_main, int32_t edge,
                      int32_t near, int32_t far_edge, int32_t far) {
  // Along the line from the target to the edge, when the target lies inside it.
  if ((far_edge > edge) != (target_main < edge) && *main != target_main) {
    *other = int32_t(target_other + int64_t(edge - target_main) * (*other - target_other) / (*main - target_main));
    *main = edge;
  }
  // Past the near limit of the other axis: along the same line back to it.
  if (((near < far && target_other > near && near > *other) || (near > far && target_other < near && near < *other)) &&
      *other != target_other) {
    *main = int32_t(target_main + int64_t(*main - target_main) * (near - target_other) / (*other - target_other));
    *other = near;
  }
}

// The cases go outward: the circle crossing the edge on the near side, the near corner, the
// crossing on the far side, the far corner, the near line, then the corner of far_edge and near;
// 65536 is 256 squared.
void CameraClipCircular(int32_t* main, int32_t* other, int32_t target_other, int32_t target_main, int32_t edge,
                        int32_t near, int32_t far_edge, int32_t far) {
  // The camera keeps to the circle of radius^2 target_square around the target.
  const int64_t square = camera_state.target_square;
  // dm is the target's distance from the edge, dn and df from the near and far limits of the other
  // axis, de from the opposite edge.
  const int64_t dm = int64_t(target_main) - edge, dn = int64_t(target_other) - near;
  const int64_t dm2 = dm * dm, dn2 = dn * dn;
  const int64_t df = int64_t(target_other) - far, de = int64_t(target_main) - far_edge;
  const int64_t near_corner = dm2 + dn2;
  const int64_t far_corner = dm2 + df * df;
  const int64_t back_corner = de * de + dn2;

  if (square < near_corner) {
    *main = edge;
    if (square - dm2 >= 0) {
      // other goes where the circle crosses the edge line, the root of square - dm2 from the
      // target toward near; at the far case it goes toward far.
      const int32_t s = root64(square - dm2);
      *other = target_other + (near < far ? -s : s);
    }
  } else if (near_corner > 65536) {
    *main = edge;
    *other = near;
  } else if (square < far_corner) {
    *main = edge;
    if (square - dm2 >= 0) {
      const int32_t s = root64(square - dm2);
      *other = target_other + (near >= far ? -s : s);
    }
  } else if (far_corner > 65536) {
    *main = edge;
    *other = far;
  } else if (square < back_corner) {
    if (square - dn2 >= 0) {
      const int32_t s = root64(square - dn2);
      *main = target_main + (edge >= far_edge ? -s : s);
      *other = near;
    }
  } else {
    *main = far_edge;
    *other = near;
  }
}
