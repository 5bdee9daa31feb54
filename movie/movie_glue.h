// The game's side of movie playback.
#pragma once
#include <cstdint>

// Returns 0 when the movie was stopped with Esc, else 1.
int32_t S_PlayMovie(int32_t movie, int32_t double_height);
// Frees the game pool for the movie and allocates it again afterwards.
int32_t S_PlayMovieFreeingPool(int32_t movie, int32_t double_height);
