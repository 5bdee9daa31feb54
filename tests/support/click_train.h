// A train of short clicks played as sound effects, and what a test reads
// back from the audio it became: each click's peak on each channel and the
// samples at either rail. The click is a game sample as the level files hold
// them (8-bit at 11,025 Hz), full scale up and then down, so the kit's
// mix at 22,050 Hz holds each level for two frames. The first clicks play
// at full volume (the kit's limiter holds them at its ceiling of 30,000),
// then each one quieter, all panned to the left so that the right channel
// carries half the left's level.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TempDir;

namespace click_train {

constexpr int32_t kClicks = 24;
constexpr int32_t kPan = 0x4000;
constexpr int64_t kEveryNs = 100000000;

// The click's RIFF WAVE image.
std::string ClickWave();
// Starts the sound card from a settings file written into `dir` (the data
// root) and loads the click there as sample 0; false when either fails.
bool StartCardWithClick(const TempDir& dir);
// The volume (0..0x7FFF) click `c` starts at.
int32_t Volume(int32_t c);

struct Peak {
  int32_t left = 0, right = 0;
};
// The peaks of the kit's mix of click `c`: the click's full scale scaled by
// its volume on the left, held at the ceiling, and half that on the right.
Peak KitPeak(int32_t c);

// Starts the clicks on sample `sample`, one every kEveryNs of machine time
// from kEveryNs on, letting the machine run between them and for kEveryNs
// after the last.
void Play(int32_t sample);

// The clicks of interleaved stereo `audio`, in order: a click starts where
// either channel leaves silence and its peak is taken over the next 3 ms.
std::vector<Peak> Peaks(const std::vector<int16_t>& audio);
// Samples at either rail (32,767 or -32,768).
int32_t Clipped(const std::vector<int16_t>& audio);

}   // namespace click_train
