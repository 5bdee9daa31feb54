/*
 * Allocates the back buffer once, kBackBufferBytes zeroed, and frees it for program start;
 * back_buffer_size doubles as the allocated flag.
 */
#include "render/back_buffer.h"

#include <cstdlib>

#include "kernel/world/system.h"

uint8_t* back_buffer = nullptr;
int32_t back_buffer_size = 0;

void AllocateBackBuffer() {
  // A second call keeps the existing buffer and its contents.
  if (back_buffer_size != 0) return;
  back_buffer = static_cast<uint8_t*>(std::calloc(kBackBufferBytes, 1));
  if (back_buffer == nullptr) S_ExitWithMessage("ERROR: Could not allocate enough memory to run (0)");
  back_buffer_size = kBackBufferBytes;
}

void BackBufferToProgramStart() {
  std::free(back_buffer);
  back_buffer = nullptr;
  back_buffer_size = 0;
}
