// A view of the level drawn by the software renderer into a test screen:
// from an eye toward a point, or from the game's camera as it draws (its
// eye lifted as the view is) toward the point it looks at.
#pragma once
#include <array>
#include <cstdint>

#include "kernel/game/camera.h"
#include "kernel/world/sectors.h"
#include "render/draw_list.h"
#include "render/geometry/matrix.h"
#include "render/room_draw.h"
#include "tests/support/render_fixture.h"

namespace camera_view {

// An eye, and the room it lies in.
struct Eye {
  int32_t x, y, z;
  int16_t room;
};
// The eye at (x, y, z), its room found from `room`.
inline Eye EyeAt(int32_t x, int32_t y, int32_t z, int16_t room) {
  Eye eye{x, y, z, room};
  FindSector(eye.x, eye.y, eye.z, &eye.room);
  return eye;
}
inline Eye TheCamerasEye() {
  const CameraState& c = camera_state;
  return EyeAt(c.pos.x, c.pos.y + c.view_lift, c.pos.z, c.pos.room);
}

// Draws the rooms seen from `eye` toward `target` into `screen` (the screen
// in use), over black.
inline void Draw(TestScreen& screen, const Eye& eye, const std::array<int32_t, 3>& target) {
  SetViewLookAt(eye.x, eye.y, eye.z, target[0], target[1], target[2], 0);
  screen.Fill(0);
  S_ResetDrawList();
  DrawVisibleRooms(eye.room);
  S_FlushDrawList();
}
// The same toward the point the camera looks at.
inline void Draw(TestScreen& screen, const Eye& eye) {
  const CameraState& c = camera_state;
  Draw(screen, eye, {c.target.x, c.target.y, c.target.z});
}

}   // namespace camera_view
