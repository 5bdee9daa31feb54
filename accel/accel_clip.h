// The accelerator's clippers, open to tests: polygons in the board's vertex
// form cut at the screen edges, and faces cut at the near plane.
#pragma once
#include <cstdint>

#include "platform/machine/board.h"

// The most vertices a clipped face can have (a quad cut by four edges and
// the near plane stays well below it).
constexpr int32_t kAccelClipVertices = 16;

// A face corner before projection: view position (x 16384), its screen
// position when in front of the near plane, texel position and shade.
struct AccelNearVertex {
  float view_x, view_y, view_z;
  float screen_x, screen_y;
  float s, t;
  float shade;
};

// Sutherland-Hodgman against x = 0, x = 640, y = 0, y = 480 (the far sides
// of the screen's last column and line); vertices holds
// kAccelClipVertices. Returns the new count, 0 when fewer than 3 remain.
int32_t AccelClipPolygon(int32_t count, BoardVertex* vertices);
int32_t AccelClipTexturedPolygon(int32_t count, BoardVertex* vertices);
// Cuts against view z = near_z and builds board vertices (textured rules).
int32_t AccelClipNear(int32_t count, const AccelNearVertex* in, BoardVertex* out);
