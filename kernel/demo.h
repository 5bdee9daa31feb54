// Demo playback.
#pragma once
#include <cstdint>

int32_t PlayDemo();
