// The back buffer: a screen-sized copy kept as the darkened background behind
// menus, and the place a whole picture file is read into before decoding.
#pragma once
#include <cstdint>

constexpr int32_t kBackBufferBytes = 640 * 480;

extern uint8_t* back_buffer;
extern int32_t back_buffer_size;   // 0 until allocated

// Allocates the back buffer the first time; ends the program when the heap
// cannot give it.
void AllocateBackBuffer();
void BackBufferToProgramStart();   // frees it: program-start state
