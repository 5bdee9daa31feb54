// Demo playback: a level replayed from the input recorded in its file.
#pragma once
#include <cstdint>

constexpr int32_t kDemoWordLimit = 9000;            // int32 words the demo buffer holds
constexpr int32_t kDemoHeaderWords = 7;             // x, y, z, three angles, room
constexpr uint32_t kDemoRandomSeed = 0xD371F947u;   // both random streams, so a demo replays exactly

// Non-zero for the levels (0..15) whose files carry a demo.
extern uint8_t levels_with_demo[16];

// Plays the next level with a demo and returns to the title (0x100).
int32_t PlayDemo();
// Puts the player where the recording starts and skips the header.
void PlacePlayerFromDemo();
// The recorded input word of the next logic frame into input_bits; -1 at the
// end of the recording.
int32_t NextDemoInput();

void DemoToProgramStart();
