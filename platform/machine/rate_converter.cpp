#include "platform/machine/rate_converter.h"

#include <samplerate.h>

namespace {

// Passes everything up to about nine tenths of the lower rate's half and
// keeps what lies above it more than 100 dB down.
constexpr int kQuality = SRC_SINC_MEDIUM_QUALITY;
constexpr int kChannels = 2;

}   // namespace

RateConverter::~RateConverter() {
  if (state_ != nullptr) src_delete(static_cast<SRC_STATE*>(state_));
}

void RateConverter::Reset() {
  if (state_ != nullptr) src_reset(static_cast<SRC_STATE*>(state_));
}

bool RateConverter::Process(const float* in, int32_t in_frames, float* out, int32_t out_frames, double ratio,
                            int32_t* used, int32_t* made) {
  *used = 0;
  *made = 0;
  if (failed_ || in_frames < 0 || out_frames <= 0 || src_is_valid_ratio(ratio) == 0) return false;
  if (state_ == nullptr) {
    int error = 0;
    state_ = src_new(kQuality, kChannels, &error);
    if (state_ == nullptr) {
      failed_ = true;
      return false;
    }
  }
  SRC_DATA data{};
  data.data_in = in;
  data.data_out = out;
  data.input_frames = in_frames;
  data.output_frames = out_frames;
  data.end_of_input = 0;
  data.src_ratio = ratio;
  if (src_process(static_cast<SRC_STATE*>(state_), &data) != 0) return false;
  *used = int32_t(data.input_frames_used);
  *made = int32_t(data.output_frames_gen);
  return true;
}
