/*
 * Wraps a libsoxr resampler that is created lazily on the first Process, for one ratio. A new
 * ratio or a Reset deletes it, and the next call builds it again. A failed creation sets failed_,
 * after which Process returns false.
 */
#include "platform/machine/rate_converter.h"

#include <soxr.h>

namespace {

constexpr unsigned kChannels = 2;

}   // namespace

RateConverter::~RateConverter() {
  if (state_ != nullptr) soxr_delete(static_cast<soxr_t>(state_));
}

void RateConverter::Reset() {
  if (state_ != nullptr) soxr_delete(static_cast<soxr_t>(state_));
  state_ = nullptr;
}

bool RateConverter::Process(const float* in, int32_t in_frames, float* out, int32_t out_frames, double ratio,
                            int32_t* used, int32_t* made) {
  *used = 0;
  *made = 0;
  // The counts are zeroed first, so every false return reports nothing used and nothing made.
  if (failed_ || in_frames < 0 || out_frames <= 0 || !(ratio > 0.0)) return false;
  // Ratios are compared exactly, so any change rebuilds the converter and drops its filter
  // history.
  if (state_ != nullptr && ratio != made_for_) Reset();
  if (state_ == nullptr) {
    made_for_ = ratio;
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    // The input rate is 1.0 and the output rate is the ratio, so ratio 2.0 makes about twice as
    // many frames.
    state_ = soxr_create(1.0, ratio, kChannels, &error, &io, &quality, &runtime);
    if (error != nullptr || state_ == nullptr) {
      state_ = nullptr;
      failed_ = true;
      return false;
    }
  }
  size_t in_done = 0, out_done = 0;
  if (soxr_process(static_cast<soxr_t>(state_), in, size_t(in_frames), &in_done, out, size_t(out_frames), &out_done) !=
      nullptr)
    return false;
  *used = int32_t(in_done);
  *made = int32_t(out_done);
  return true;
}
