// The hidden move sequence watched once per logic frame.
#pragma once
#include <cstdint>

// Watches the player's moves; its result is not used.
int32_t CheckMoveSequence();
