#include "render/room_draw.h"

#include <algorithm>

#include "accel/accel.h"
#include "kernel/world/camera.h"
#include "kernel/world/effects.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/player_record.h"
#include "kernel/world/system.h"
#include "platform/platform.h"
#include "render/draw_list.h"
#include "render/frame_present.h"
#include "render/game_frame.h"
#include "render/geometry/matrix.h"
#include "render/geometry/room_list.h"
#include "render/geometry/view_window.h"
#include "render/insert.h"
#include "render/item_draw.h"
#include "render/lighting.h"
#include "render/mesh_draw.h"

int32_t view_in_water;

namespace {

// Static objects with this flag are drawn; the others only collide or trigger.
constexpr uint16_t kStaticDrawn = 0x2;

int32_t portal_depth;
int32_t portal_tests;
int32_t portal_depth_limit;
int32_t portal_test_limit;

bool valid_room(int32_t room) { return rooms && room >= 0 && room < room_count; }

// The mesh numbered `index` in mesh_pointers, or null outside the table.
const int16_t* mesh_at(int32_t index) {
  if (!mesh_pointers || index < 0 || index >= mesh_pointer_count) return nullptr;
  return mesh_pointers[index];
}

void set_empty_bounds(Room& r) {
  r.bound_left = int16_t(window_max_x);
  r.bound_right = 0;
  r.bound_top = int16_t(window_max_y);
  r.bound_bottom = 0;
}

void set_window_bounds(Room& r) {
  r.bound_left = 0;
  r.bound_right = int16_t(window_max_x);
  r.bound_top = 0;
  r.bound_bottom = int16_t(window_max_y);
}

void use_room_look(const Room& r) {
  if (r.flags & kRoomWater) S_UseWaterRoomLook(view_in_water);
  else S_UseDryRoomLook(view_in_water);
}

int64_t Dot(const FixedMatrix& m, int row, int64_t x, int64_t y, int64_t z) {
  return m.m[row * 4] * x + m.m[row * 4 + 1] * y + m.m[row * 4 + 2] * z + m.m[row * 4 + 3];
}

}   // namespace

int32_t ClipPortal(const Portal* portal, int16_t adjoining, int16_t room) {
  if (!portal || !valid_room(adjoining) || !valid_room(room)) return 0;
  Room& r = rooms[room];
  Room& a = rooms[adjoining];

  // An opening whose plane faces away from the camera shows nothing behind
  // it. A camera exactly on the plane sees both rooms: the one beyond fills
  // the half of the view on its side.
  const int64_t ex = int64_t(r.x) + portal->corners[0].x - view_matrix.m[kM03];
  const int64_t ey = int64_t(r.y) + portal->corners[0].y - view_matrix.m[kM13];
  const int64_t ez = int64_t(r.z) + portal->corners[0].z - view_matrix.m[kM23];
  if (ex * portal->normal_x + ey * portal->normal_y + ez * portal->normal_z > 0) return 0;

  int32_t left = r.bound_right, right = r.bound_left;
  int32_t top = r.bound_bottom, bottom = r.bound_top;
  int64_t vx[4], vy[4], vz[4];
  int32_t behind = 0, far = 0;
  const FixedMatrix& m = *matrix_top;
  for (int c = 0; c < 4; ++c) {
    const Portal::Corner& k = portal->corners[c];
    vx[c] = Dot(m, 0, k.x, k.y, k.z);
    vy[c] = Dot(m, 1, k.x, k.y, k.z);
    vz[c] = Dot(m, 2, k.x, k.y, k.z);
    if (vz[c] <= 0) {
      ++behind;
      continue;
    }
    if (vz[c] > far_z) ++far;
    const int64_t d = vz[c] / std::max(focal_length, 1);
    int64_t sx, sy;
    if (d != 0) {
      sx = vx[c] / d + window_centre_x;
      sy = vy[c] / d + window_centre_y;
    } else {
      sx = vx[c] < 0 ? clip_left : clip_right;
      sy = vy[c] < 0 ? clip_top : clip_bottom;
    }
    // Held within int32: the rectangle is cut to the room's bounds below.
    sx = std::clamp<int64_t>(sx, -0x40000000, 0x40000000);
    sy = std::clamp<int64_t>(sy, -0x40000000, 0x40000000);
    left = std::min(left, int32_t(sx));
    right = std::max(right, int32_t(sx));
    top = std::min(top, int32_t(sy));
    bottom = std::max(bottom, int32_t(sy));
  }
  if (behind == 4 || far == 4) return 0;

  // An edge that crosses the camera plane reaches the window's edge on its side.
  if (behind > 0) {
    static constexpr int kEdges[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
    for (const auto& e : kEdges) {
      const int p = e[0], q = e[1];
      // A corner on the camera plane counts as behind here as it does above:
      // an edge from it to one in front still reaches the window's edge.
      if ((vz[p] <= 0) == (vz[q] <= 0)) continue;
      if (vx[p] < 0 && vx[q] < 0) {
        left = 0;
      } else if (vx[p] > 0 && vx[q] > 0) {
        right = window_max_x;
      } else {
        left = 0;
        right = window_max_x;
      }
      if (vy[p] < 0 && vy[q] < 0) {
        top = 0;
      } else if (vy[p] > 0 && vy[q] > 0) {
        bottom = window_max_y;
      } else {
        top = 0;
        bottom = window_max_y;
      }
    }
  }

  left = std::max(left, int32_t(r.bound_left));
  right = std::min(right, int32_t(r.bound_right));
  top = std::max(top, int32_t(r.bound_top));
  bottom = std::min(bottom, int32_t(r.bound_bottom));
  if (left >= right || top >= bottom) return 0;

  if (left < a.bound_left) a.bound_left = int16_t(left);
  if (right > a.bound_right) a.bound_right = int16_t(right);
  if (top < a.bound_top) a.bound_top = int16_t(top);
  if (bottom > a.bound_bottom) a.bound_bottom = int16_t(bottom);
  if (a.in_draw_list == 0 && room_list_count < kRoomListSize) {
    room_list[room_list_count++] = adjoining;
    a.in_draw_list = 1;
  }
  return 1;
}

void CollectVisibleRooms(int16_t room) {
  if (portal_depth == 0) {
    // The walk's guards grow with the level.
    int32_t portals = 0;
    for (int32_t i = 0; i < room_count; ++i) portals += rooms[i].portals ? rooms[i].portal_count : 0;
    portal_tests = 0;
    portal_depth_limit = 2 * room_count + 2;
    portal_test_limit = kPortalTestsPerPortal * (portals + 1);
  }
  if (!valid_room(room) || portal_depth >= portal_depth_limit) return;
  const Room& r = rooms[room];
  ++portal_depth;
  MatrixPush();
  if (r.portals) {
    for (int32_t i = 0; i < r.portal_count && portal_tests < portal_test_limit; ++i) {
      ++portal_tests;
      // Set for every portal: a walk deeper than the matrix stack shares its
      // top entry with this one.
      MatrixTranslateWorld(r.x, r.y, r.z);
      const Portal& p = r.portals[i];
      if (!valid_room(p.adjoining_room)) continue;
      const Room& a = rooms[p.adjoining_room];
      const int16_t before[4] = {a.bound_left, a.bound_right, a.bound_top, a.bound_bottom};
      // A room seen again within the bounds it already has shows nothing new
      // behind it: only a widened room is walked again.
      if (ClipPortal(&p, p.adjoining_room, room) && (a.bound_left < before[0] || a.bound_right > before[1] ||
                                                     a.bound_top < before[2] || a.bound_bottom > before[3]))
        CollectVisibleRooms(p.adjoining_room);
    }
  }
  MatrixPop();
  --portal_depth;
}

void DrawVisibleRooms(int16_t camera_room) {
  room_list_count = 0;
  if (!valid_room(camera_room)) return;
  // Bounds are grown from the empty box of the window as it is now: a window
  // resized since the level was loaded, or a frame left unfinished, must not
  // leave stale boxes behind.
  ResetRoomBounds();
  Room& cam = rooms[camera_room];
  set_window_bounds(cam);
  clip_left = 0;
  clip_right = window_max_x;
  clip_top = 0;
  clip_bottom = window_max_y;
  cam.in_draw_list = 1;
  room_list[0] = camera_room;
  room_list_count = 1;
  view_in_water = (cam.flags & kRoomWater) ? 1 : 0;

  portal_depth = 0;
  CollectVisibleRooms(camera_room);
  S_ClearView();

  const bool player_first = software_only_build;
  auto draw_player = [] {
    if (!(object_types[kObjPlayer].flags & kObjLoaded) || !player_item) return;
    if (valid_room(player_item->room)) use_room_look(rooms[player_item->room]);
    DrawPlayerModel(player_item);
  };
  if (player_first) draw_player();
  for (int32_t i = 0; i < room_list_count; ++i) DrawRoomContents(room_list[i]);
  if (!player_first) draw_player();
}

void DrawRoomContents(int16_t room) {
  if (!valid_room(room)) return;
  Room& r = rooms[room];
  use_room_look(r);
  r.in_draw_list = 0;

  MatrixPush();
  MatrixTranslateWorld(r.x, r.y, r.z);
  clip_left = r.bound_left;
  clip_right = r.bound_right;
  clip_top = r.bound_top;
  clip_bottom = r.bound_bottom;
  if (r.mesh) DrawRoomMesh(r.mesh);

  if (accel_enabled && !software_only_build) AccelSetDepthBias(-16);

  // Each chain is walked at most once per table entry: a damaged link that
  // loops back is not followed round.
  if (items) {
    int32_t guard = 0;
    for (int32_t n = r.first_item; n >= 0 && n < kItemTableSize && guard < kItemTableSize; ++guard) {
      Item* item = &items[n];
      n = item->next_item;
      if (GetItemStatus(*item) == kItemInvisible) continue;
      if (item->object < 0 || item->object >= kObjectTypeCount) continue;
      const DrawRoutine draw = object_types[item->object].draw;
      if (draw) draw(item);
    }
  }

  if (r.statics) {
    for (int32_t i = 0; i < r.static_count; ++i) {
      const StaticMeshInstance& s = r.statics[i];
      if (s.static_id >= kMaxStaticTypes) continue;
      const StaticObject& so = static_types[s.static_id];
      if (!(so.flags & kStaticDrawn)) continue;
      const int16_t* mesh = mesh_at(so.mesh);
      if (!mesh) continue;
      MatrixPush();
      MatrixTranslateWorld(s.x, s.y, s.z);
      MatrixRotateY(s.yaw);
      if (S_GetBoundsVisibility(so.visibility_box) != 0) {
        S_SetConstantShade(s.shade);
        DrawObjectMesh(mesh);
      }
      MatrixPop();
    }
  }

  if (accel_enabled && !software_only_build) AccelSetDepthBias(0);

  if (Effects_Array) {
    int32_t guard = 0;
    for (int32_t n = r.first_effect; n >= 0 && n < kEffectCount && guard < kEffectCount; ++guard) {
      const int16_t next = Effects_Array[n].next;
      DrawEffectObject(int16_t(n));
      n = next;
    }
  }

  set_empty_bounds(r);
  MatrixPop();
}

void DrawEffectObject(int16_t effect) {
  if (!Effects_Array || effect < 0 || effect >= kEffectCount) return;
  const Effect& fx = Effects_Array[effect];
  if (fx.object < 0 || fx.object >= kObjectTypeCount) return;
  const ObjectType& t = object_types[fx.object];
  if (!(t.flags & kObjLoaded)) return;
  if (t.mesh_count < 0) {
    InsertWorldSprite(fx.pose.x, fx.pose.y, fx.pose.z, t.first_mesh - fx.frame, 4096);
    return;
  }
  MatrixPush();
  MatrixTranslateWorld(fx.pose.x, fx.pose.y, fx.pose.z);
  // Effects are small: one nearer than the near plane is dropped, not cut.
  if (matrix_top->m[kM23] > near_z && matrix_top->m[kM23] < far_z) {
    MatrixRotateYXZ(fx.pose.yaw, fx.pose.pitch, fx.pose.roll);
    const int16_t* mesh;
    if (t.mesh_count != 0) {
      S_SetConstantShade(fx.shade);
      mesh = mesh_at(t.first_mesh);
    } else {
      S_ComputePointLight(fx.pose.x, fx.pose.y, fx.pose.z, fx.room);
      mesh = mesh_at(fx.frame);
    }
    if (mesh) DrawObjectMesh(mesh);
  }
  MatrixPop();
}

void (*overlay_draw_routine)() = nullptr;

int32_t DrawGameFrame(int32_t) {
  S_ResetDrawList();
  DrawVisibleRooms(camera_state.pos.room);
  if (overlay_draw_routine != nullptr) overlay_draw_routine();
  S_FlushDrawList();
  frame_ticks = S_PresentFrame();
  S_AdvanceAnimations(frame_ticks);
  return frame_ticks;
}

int32_t DrawCutsceneFrame() {
  S_ResetDrawList();
  S_ClearView();
  view_in_water = 0;
  for (int32_t i = 0; i < room_list_count && i < kRoomListSize; ++i) {
    const int16_t room = room_list[i];
    if (!valid_room(room)) continue;
    set_window_bounds(rooms[room]);
    DrawRoomContents(room);
  }
  S_FlushDrawList();
  frame_ticks = S_PresentFrame();
  S_AdvanceAnimations(frame_ticks);
  return frame_ticks;
}

void ResetRoomBounds() {
  if (!rooms) return;
  for (int32_t i = 0; i < room_count; ++i) {
    set_empty_bounds(rooms[i]);
    rooms[i].in_draw_list = 0;
  }
}

void RoomDrawToProgramStart() {
  view_in_water = 0;
  portal_depth = 0;
  portal_tests = 0;
  portal_depth_limit = 0;
  portal_test_limit = 0;
}
