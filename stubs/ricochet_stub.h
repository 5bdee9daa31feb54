// What the ricochet stand-in was asked, for tests.
#pragma once
#include <cstdint>

#include "render/maths_types.h"

struct RicochetStubRecord {
  int32_t calls = 0;
  RoomPoint last;
};
extern RicochetStubRecord ricochet_stub;
