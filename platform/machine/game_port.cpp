/*
 * Emulates a joystick on port 0x201 whose axis timing is counted in port reads instead of time.
 * trigger_port latches the next scripted reading, or the steady one once the script is empty, and
 * restarts the read count. read_port then reports each axis bit as 1 while the read index is at
 * most that axis's count, with the buttons inverted into the high nibble. All of this state lives
 * in one function-local static that GamePortToProgramStart replaces with a fresh one.
 */
#include "platform/machine/game_port.h"

#include <algorithm>
#include <deque>

#include "platform/machine/ports.h"

namespace {

struct GamePortState {
  GamePortReading steady;
  std::deque<GamePortReading> script;
  GamePortReading latched;   // the reading of the last trigger
  int32_t reads_since_trigger = 0;
  bool triggered = false;
  int32_t triggers = 0;
};

GamePortState& port() {
  static GamePortState s;
  return s;
}

uint8_t read_port(int64_t) {
  GamePortState& s = port();
  // Pressed buttons in bits 0-3 become 0 bits in 4-7: buttons 0x1 gives ~0x1 & 0x0F = 0xE, so
  // 0xE0.
  uint8_t value = uint8_t(((~s.latched.buttons) & 0x0F) << 4);
  if (!s.triggered) return uint8_t(value | 0x0F);   // one-shots idle high until fired
  const int32_t poll = s.reads_since_trigger++;
  for (int axis = 0; axis < 4; ++axis) {
    const int32_t count = s.latched.counts[axis];
    // With count 2, reads 0, 1 and 2 show the bit and read 3 onwards clears it; an absent axis
    // keeps its bit set.
    if (count == kGamePortAxisAbsent || poll <= count) value |= uint8_t(1u << axis);
  }
  return value;
}

void trigger_port(int64_t) {
  GamePortState& s = port();
  if (!s.script.empty()) {
    s.latched = s.script.front();
    s.script.pop_front();
  } else {
    s.latched = s.steady;
  }
  s.reads_since_trigger = 0;
  s.triggered = true;
  ++s.triggers;
}

const GamePortDevice kTimedJoystick = {read_port, trigger_port};

}   // namespace

void GamePortPlugJoystick() { GamePortAttach(&kTimedJoystick); }
void GamePortUnplugJoystick() { GamePortAttach(nullptr); }

void GamePortSetReading(const GamePortReading& reading) {
  port().steady = reading;
  // Once triggered, the latched reading changes only at the next trigger.
  if (!port().triggered) port().latched = reading;   // buttons show before the first trigger
}

void GamePortScript(const std::vector<GamePortReading>& readings) {
  port().script.assign(readings.begin(), readings.end());
}

int32_t GamePortTriggers() { return port().triggers; }

int32_t GamePortCountFromAxis(int32_t position) {
  const int32_t p = std::clamp(position, -32768, 32767);
  // Integer division truncates toward zero: 0 gives 400, -32768 gives 400 - 384 = 16.
  return 400 + (p * 384) / 32768;
}

void GamePortToProgramStart() { port() = GamePortState{}; }
