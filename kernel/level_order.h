// Level order, statistics screen and end sequence.
#pragma once
#include <cstdint>

int32_t IsLevelSelectable(int32_t level);
// Returns the next request after level n was completed.
int32_t SequenceAfterLevel(int32_t level);
