// The picture the game's camera sees, drawn by the software renderer into a
// test screen: from the camera's eye (its position lifted as the view is)
// toward the point it looks at.
#pragma once
#include <cstdint>

#include "kernel/game/camera.h"
#include "kernel/world/sectors.h"
#include "render/draw_list.h"
#include "render/geometry/matrix.h"
#include "render/room_draw.h"
#include "tests/support/render_fixture.h"

namespace camera_view {

// The camera's eye as the view is drawn from it, and the room it lies in.
struct Eye {
  int32_t x, y, z;
  int16_t room;
};
inline Eye TheCamerasEye() {
  const CameraState& c = camera_state;
  Eye eye{c.pos.x, c.pos.y + c.view_lift, c.pos.z, c.pos.room};
  FindSector(eye.x, eye.y, eye.z, &eye.room);
  return eye;
}

// Draws the rooms seen from `eye` toward the camera's target into `screen`
// (the screen in use), over black.
inline void Draw(TestScreen& screen, const Eye& eye) {
  const CameraState& c = camera_state;
  SetViewLookAt(eye.x, eye.y, eye.z, c.target.x, c.target.y, c.target.z, 0);
  screen.Fill(0);
  S_ResetDrawList();
  DrawVisibleRooms(eye.room);
  S_FlushDrawList();
}

}   // namespace camera_view
