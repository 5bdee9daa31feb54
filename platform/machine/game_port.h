// A game-port joystick for port 0x201: writing the port fires four one-shots,
// one per axis, each of which holds its bit at 1 for a time that grows with
// the axis position. The machine runs no clock during a busy loop, so the
// time is counted in port reads: numbering the reads after a trigger from 0,
// an axis with count n reads 1 up to read n and 0 from then on, so a timing
// loop that notes the last read in which the bit was 1 measures n. An axis that is not connected never
// settles (its bit stays 1). Buttons are bits 4-7, 0 while pressed.
#pragma once
#include <cstdint>
#include <vector>

constexpr int32_t kGamePortAxisAbsent = -1;

// Counts for one trigger of the one-shots: axes in bit order 1, 2, 4, 8
// (stick A x, y, stick B x, y); buttons in bits 0-3, 1 = pressed.
struct GamePortReading {
  int32_t counts[4] = {kGamePortAxisAbsent, kGamePortAxisAbsent, kGamePortAxisAbsent, kGamePortAxisAbsent};
  uint8_t buttons = 0;
};

// Plugs the timed joystick into port 0x201 (GamePortAttach) and unplugs it.
void GamePortPlugJoystick();
void GamePortUnplugJoystick();

// The steady state: what every trigger reads when no script is pending.
void GamePortSetReading(const GamePortReading& reading);
// Readings for the next triggers, one per trigger, in order; the steady
// state applies again when they are used up.
void GamePortScript(const std::vector<GamePortReading>& readings);
int32_t GamePortTriggers();   // triggers since the reset

// A host axis position (-32768..32767, 0 centred) as a one-shot count: 16 at
// one end, 400 centred, 784 at the other, well inside a 2000-read loop.
int32_t GamePortCountFromAxis(int32_t position);

void GamePortToProgramStart();   // unplugged, every axis absent, no script
