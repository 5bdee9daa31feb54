// The host's audio between the machine's mixes and the sound card: a ring
// of signed 16-bit stereo frames that the mixes write into and the card's
// callback reads from. It holds a steady depth, so the sound lags the game
// by a bounded time whatever happened before:
// - it starts (and, after running dry, starts again) only once it holds
//   the start depth, so a late mix is not heard as a gap at once;
// - a write that takes it past the target depth (the burst of mixes that
//   catches up after a stall) drops the oldest frames back down to the start
//   depth: what a stall left behind is skipped, never queued up.
// Not thread-safe by itself: the host locks around both sides.
#pragma once
#include <cstdint>
#include <vector>

constexpr int32_t kAudioStartMs = 50;     // depth before sound starts
constexpr int32_t kAudioTargetMs = 110;   // the most it holds after a write

class AudioRing {
 public:
  // Depths in frames; target is raised to at least start.
  void Configure(int32_t start_frames, int32_t target_frames);
  // Depths from the constants above at `rate` frames a second.
  void ConfigureForRate(int32_t rate);
  void Write(const int16_t* samples, int32_t frames);
  // Fills `frames` frames; silence where none is ready.
  void Read(int16_t* out, int32_t frames);
  void Clear();

  int32_t Depth() const { return depth_; }
  int32_t StartFrames() const { return start_; }
  int32_t TargetFrames() const { return target_; }
  int64_t DroppedFrames() const { return dropped_; }
  int64_t SilentFrames() const { return silent_; }   // frames read as silence after the first sound

 private:
  void Drop(int32_t frames);

  std::vector<int16_t> ring_;   // capacity x 2 samples
  int32_t capacity_ = 0;
  int32_t start_ = 0;
  int32_t target_ = 0;
  int32_t read_ = 0;   // frame index of the oldest frame
  int32_t depth_ = 0;
  bool playing_ = false;
  bool ever_played_ = false;
  int64_t dropped_ = 0;
  int64_t silent_ = 0;
};
