// The host's audio between the machine's mixes and the sound card: a ring
// of signed 16-bit stereo frames that the mixes write into and the card's
// callback reads from. It holds a steady depth, so the sound lags the game
// by a bounded time whatever happened before:
// - it starts (and, after running dry, starts again) only once it holds
//   the start depth, so a late mix is not heard as a gap at once;
// - a write that takes it past the target depth (the burst of mixes that
//   catches up after a stall) drops the oldest frames back down to the start
//   depth: what a stall left behind is skipped, never queued up.
// The card's clock is never quite the machine's: AudioClockFollower (below)
// stretches or squeezes what goes in by the difference, so that the depth
// the card finds stays near the start depth instead of drifting to empty
// or to the target.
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
  bool Playing() const { return playing_; }
  // The depth while the card reads, averaged over about a second of reads
  // (only while it plays; a drop or a new start sets it anew).
  double CardLevel() const { return level_; }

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
  double level_ = 0;
};

// What the machine mixes, on its way into the ring, converted from the
// machine's rate to the rate at which the card really takes it: a ratio a
// hair above 1 when the card's clock runs fast, below when it runs slow,
// found by holding the card's level (AudioRing::CardLevel) at the ring's
// start depth. The correction stays within kAudioMaxCorrection; the ring's
// own bounds still hold whatever comes.
//
// Each frame out is read from a cubic through the four mixed frames around
// it and held between the two it falls between. That never makes a frame
// louder than the frames it comes from, so the kit's level and the
// headroom its limiter keeps reach the card as they are: a click that holds
// its level for two frames or more keeps its peak exactly, and nothing the
// kit kept from clipping clips here. A band-limited converter would play
// the wave between the kit's frames instead, which for the sharp steps of a
// sample held at half the output rate rises up to a third above them. The
// price: a crest that falls between two frames is flattened to the higher
// of them, for a tone at its worst by 1 % of its level at 1,000 Hz and 9 %
// at 3,000 Hz. At a ratio of exactly 1 the frames pass unchanged. The
// position runs on unbroken from one call to the next, so a new ratio
// bends the pitch by a hair and never steps the wave.
constexpr double kAudioMaxCorrection = 0.02;

class AudioClockFollower {
 public:
  // The level to hold, in frames, at `rate` frames a second.
  void Configure(int32_t rate, int32_t level_frames);
  // Converts `frames` mixed frames for a ring in the state given; returns
  // the number of frames now in Output() (valid until the next call).
  int32_t Follow(const int16_t* samples, int32_t frames, bool ring_playing, double card_level);
  const int16_t* Output() const { return out_.data(); }
  // Output frames per input frame: what the card's clock runs at against
  // the machine's, as far as the follower has found it.
  double Ratio() const { return ratio_; }

 private:
  static constexpr int32_t kHeldFrames = 3;
  int32_t rate_ = 0;
  int32_t level_ = 0;
  double integral_ = 0;
  double ratio_ = 1.0;
  // The last three mixed frames of the call before (silence at the start)
  // and where the next frame out stands among them and the next mix: in
  // frames from the oldest held one.
  int16_t held_[2 * kHeldFrames] = {};
  double position_ = kHeldFrames;
  std::vector<int16_t> in_;   // the held frames, then the mix
  std::vector<int16_t> out_;
};
