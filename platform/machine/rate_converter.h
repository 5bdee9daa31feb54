// A band-limited sample-rate converter for interleaved stereo float frames
// (libsoxr at its high quality): any rate in, any rate out, with everything
// above half the lower rate filtered away instead of folding back into the
// audible range. It keeps its state from one call to the next, so a stream
// fed in blocks of any size comes out without seams, and once made it
// allocates nothing until a Reset. It is made for one ratio, and made again,
// from silence, when another comes.
#pragma once
#include <cstdint>

class RateConverter {
 public:
  RateConverter() = default;
  ~RateConverter();
  RateConverter(const RateConverter&) = delete;
  RateConverter& operator=(const RateConverter&) = delete;

  // Forgets what came before: the next frame in follows silence (the
  // converter is made again at the next call).
  void Reset();
  // Converts frames from `in` (in_frames of them) into `out` (room for
  // out_frames) at `ratio` output frames per input frame, and tells how
  // many input frames it took and how many output frames it made. The
  // output lines up with the input in time: its first frame stands where
  // the first input frame after a Reset stood. The converter keeps a
  // filter's length of input back until more arrives. False (nothing
  // made) when the converter cannot run.
  bool Process(const float* in, int32_t in_frames, float* out, int32_t out_frames, double ratio, int32_t* used,
               int32_t* made);

 private:
  void* state_ = nullptr;   // the library's soxr_t, made on first use
  bool failed_ = false;
  double made_for_ = 0;   // the ratio the converter was made for
};
