// Start-up, the program's single exit path and the water tables.
#pragma once
#include <cstdint>

#include "platform/platform.h"
#include "platform/program_variant.h"

// Text of the last failure, formatted by whoever failed (128 characters with
// the terminating zero; every writer bounds its formatting to it).
extern char message_buffer[128];

// Runs the start-up order; returns what AccelInit returned.
int32_t S_SetupSystem();

// The one way the program ends. An empty message is the normal end (exit
// code 0); any other text is a fatal end (exit code 1). Never returns.
[[noreturn]] void S_ExitWithMessage(const char* message);

// The banner S_ExitWithMessage prints: build date, build time, message.
extern const char* const kBuildDate;   // "Nov 21 1996"
extern const char* const kBuildTime;   // "15:28:02"

// Water ripple and shimmer tables (used by the renderer's water effects).
extern int32_t ripple_table[32];
extern int32_t shimmer_table[32];
extern int32_t shimmer_offsets[32];
void BuildRippleTables();

// game_surface, the game's screen record filled at start-up, is the
// platform layer's (platform/platform.h).

void SystemToProgramStart();   // program-start values of this module
