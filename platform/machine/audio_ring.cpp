#include "platform/machine/audio_ring.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// How fast the follower answers a difference between the card's level and
// the level it holds, in seconds of sound: each second of difference turns
// the ratio by kFollowProportional at once and by kFollowIntegral more for
// every second it lasts. A critically damped answer within about ten seconds,
// slow enough that the ripple of single reads and writes does not reach
// the pitch.
constexpr double kFollowProportional = 0.7;
constexpr double kFollowIntegral = 0.12;
// The card's level is averaged over this many times the target depth.
constexpr int32_t kLevelWindowTargets = 8;

}   // namespace

void AudioRing::Configure(int32_t start_frames, int32_t target_frames) {
  start_ = std::max(start_frames, 1);
  target_ = std::max(target_frames, start_);
  // Room for the target and one more write of any size the host gets; a
  // larger write keeps only its newest frames.
  capacity_ = 2 * target_;
  ring_.assign(size_t(capacity_) * 2, 0);
  Clear();
}

void AudioRing::ConfigureForRate(int32_t rate) {
  Configure(int32_t(int64_t(rate) * kAudioStartMs / 1000), int32_t(int64_t(rate) * kAudioTargetMs / 1000));
}

void AudioRing::Clear() {
  read_ = 0;
  depth_ = 0;
  playing_ = false;
  level_ = 0;
}

void AudioRing::Drop(int32_t frames) {
  frames = std::min(frames, depth_);
  read_ = (read_ + frames) % capacity_;
  depth_ -= frames;
  dropped_ += frames;
}

void AudioRing::Write(const int16_t* samples, int32_t frames) {
  if (capacity_ == 0 || frames <= 0) return;
  if (frames > capacity_) {
    dropped_ += frames - capacity_;
    samples += size_t(frames - capacity_) * 2;
    frames = capacity_;
  }
  if (depth_ + frames > capacity_) Drop(depth_ + frames - capacity_);
  int32_t at = (read_ + depth_) % capacity_;
  for (int32_t done = 0; done < frames;) {
    const int32_t run = std::min(frames - done, capacity_ - at);
    std::memcpy(&ring_[size_t(at) * 2], samples + size_t(done) * 2, size_t(run) * 4);
    done += run;
    at = (at + run) % capacity_;
  }
  depth_ += frames;
  if (depth_ > target_) {
    Drop(depth_ - start_);
    level_ = depth_;
  }
}

void AudioRing::Read(int16_t* out, int32_t frames) {
  // The depth over this read, on average while the card plays it: what it
  // finds less half of what it takes.
  const double level = double(depth_) - 0.5 * std::min(frames, depth_);
  if (!playing_ && depth_ >= start_ && depth_ > 0) {
    playing_ = ever_played_ = true;
    level_ = level;
  }
  if (playing_) {
    const double weight = std::min(1.0, double(frames) / double(kLevelWindowTargets * target_));
    level_ += (level - level_) * weight;
  }
  int32_t done = 0;
  if (playing_) {
    while (done < frames && depth_ > 0) {
      const int32_t run = std::min({frames - done, depth_, capacity_ - read_});
      std::memcpy(out + size_t(done) * 2, &ring_[size_t(read_) * 2], size_t(run) * 4);
      done += run;
      read_ = (read_ + run) % capacity_;
      depth_ -= run;
    }
    // Ran dry: wait for the start depth again rather than stutter.
    if (depth_ == 0 && done < frames) playing_ = false;
  }
  if (done < frames) {
    std::memset(out + size_t(done) * 2, 0, size_t(frames - done) * 4);
    if (ever_played_) silent_ += frames - done;
  }
}

void AudioClockFollower::Configure(int32_t rate, int32_t level_frames) {
  rate_ = std::max(rate, 1);
  level_ = level_frames;
  integral_ = 0;
  ratio_ = 1.0;
  std::fill(std::begin(held_), std::end(held_), int16_t(0));
  position_ = kHeldFrames;
}

int32_t AudioClockFollower::Follow(const int16_t* samples, int32_t frames, bool ring_playing, double card_level) {
  if (frames <= 0) return 0;
  // While the ring fills there is no level to follow: keep what was found.
  if (ring_playing) {
    const double error = (double(level_) - card_level) / rate_;   // seconds of sound short
    const double seconds = double(frames) / rate_;
    integral_ = std::clamp(integral_ + kFollowIntegral * error * seconds, -kAudioMaxCorrection, kAudioMaxCorrection);
    ratio_ = 1.0 + std::clamp(integral_ + kFollowProportional * error, -kAudioMaxCorrection, kAudioMaxCorrection);
  }
  const size_t count = size_t(kHeldFrames + frames);
  in_.resize(count * 2);
  std::copy(std::begin(held_), std::end(held_), in_.begin());
  std::copy(samples, samples + size_t(frames) * 2, in_.begin() + 2 * kHeldFrames);
  // A frame out at `at` lies between frames i and i + 1 and needs i - 1 and
  // i + 2 too; the last one or two frames wait for the next mix.
  const double step = 1.0 / ratio_;
  const double end = double(frames) + 1.0;
  out_.resize((size_t(double(frames) * ratio_) + 2) * 2);
  int32_t made = 0;
  double at = position_;
  for (; at < end; at += step, ++made) {
    const size_t i = size_t(at);
    const float t = float(at - double(i));
    for (size_t c = 0; c < 2; ++c) {
      const float a = in_[2 * (i - 1) + c], b = in_[2 * i + c], n = in_[2 * (i + 1) + c], d = in_[2 * (i + 2) + c];
      const float cubic = b + 0.5f * t * (n - a + t * (2.0f * a - 5.0f * b + 4.0f * n - d + t * (3.0f * (b - n) + d - a)));
      const float held = std::clamp(cubic, std::min(b, n), std::max(b, n));
      out_[size_t(made) * 2 + c] = int16_t(std::clamp(std::lrint(held), -32768L, 32767L));
    }
  }
  position_ = at - double(frames);
  std::copy(in_.end() - 2 * kHeldFrames, in_.end(), std::begin(held_));
  return made;
}
