// What the SDL host's audio device has done, for the tests that play sound
// through it in real time: they pace themselves on the frames the device
// took rather than on the clock, which a busy machine stretches, and can
// tell a sound the ring dropped after a stall from one that never came.
#pragma once
#include <cstdint>

struct SdlAudioRecord {
  int64_t taken = 0;     // frames the device has taken, sound and silence, in order
  int64_t written = 0;   // frames written into the ring
  int32_t depth = 0;     // of which still waiting there
  int64_t dropped = 0;   // of which dropped (a stall's backlog, a write past its room)
  int32_t open_tries = 0;   // devices asked for since start, those that would not open too
};
// The frames are zero while no device is open; counted from its opening,
// and still readable once it has closed.
SdlAudioRecord SdlHostAudio();
