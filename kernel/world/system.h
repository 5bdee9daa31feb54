// The program's single exit path and the text of the last failure. The
// start-up order is the game's (kernel/game/program_start.h).
#pragma once
#include <cstdint>

#include "platform/platform.h"
#include "platform/program_variant.h"

// Text of the last failure, formatted by whoever failed (128 characters with
// the terminating zero; every writer bounds its formatting to it).
extern char message_buffer[128];

// The one way the program ends. An empty message is the normal end (exit
// code 0); any other text is a fatal end (exit code 1). Never returns.
[[noreturn]] void S_ExitWithMessage(const char* message);
// The exit closes the accelerator board, which sits above the world, through
// this: the game points it at AccelShutdown at program start (null: none).
extern void (*board_shutdown_routine)();

// The banner S_ExitWithMessage prints: build date, build time, message.
extern const char* const kBuildDate;   // "Nov 21 1996"
extern const char* const kBuildTime;   // "15:28:02"

// game_surface, the game's screen record filled at start-up, is the
// platform layer's (platform/platform.h).
