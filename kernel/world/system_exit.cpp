// The program's single exit path and the few values every part of the
// program reads (the failure text, the screen record, the program variant).
// Apart from the start-up so that a program built from some of the game's
// modules (the installer) does not take in the whole game with it.
#include <cstdio>

#include "kernel/world/game_pool.h"
#include "kernel/world/system.h"
#include "platform/input.h"
#include "platform/platform.h"

char message_buffer[128] = {};
void (*board_shutdown_routine)() = nullptr;
const char* const kBuildDate = "Nov 21 1996";
const char* const kBuildTime = "15:28:02";

void S_ExitWithMessage(const char* message) {
  // Wait until the confirm key or button is let go, so it does not reach
  // whatever runs next.
  while (input_bits & kInputSelect) {
    WaitForInput();
    ReadInput();
  }
  if (game_pool != nullptr) game_pool_release();
  if (!software_only_build && board_shutdown_routine) board_shutdown_routine();
  char banner[256];
  std::snprintf(banner, sizeof banner, "\n\nKelvarn %s %s \n%s\n%s", kBuildDate, kBuildTime, " ", message);
  if (message[0] == '\0') PlatformNormalExit(banner);
  PlatformFatal("%s", banner);
}
