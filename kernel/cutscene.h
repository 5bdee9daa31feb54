// Cut-scene playback.
#pragma once
#include <cstdint>

int32_t PlayCutScene(int32_t level);
