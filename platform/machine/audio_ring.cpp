#include "platform/machine/audio_ring.h"

#include <algorithm>
#include <cstring>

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
  if (depth_ > target_) Drop(depth_ - start_);
}

void AudioRing::Read(int16_t* out, int32_t frames) {
  if (!playing_ && depth_ >= start_ && depth_ > 0) playing_ = ever_played_ = true;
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
