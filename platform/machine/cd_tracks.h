// The disc's audio tracks as files: "data/trackNN.wav", ".flac" or ".ogg"
// below the data location, NN the CD track number (01..99), decoded with
// libsndfile. The CD drive builds its disc from them and plays them as it
// would play the disc's tracks; nothing here knows about requests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/rate_converter.h"

struct CdTrackFile {
  int32_t track = 0;
  std::string path;     // host path
  int64_t frames = 0;   // sample frames in the file
  int32_t rate = 0;     // sample frames per second
  int32_t channels = 0;
};

// The track files in the data location, by track number; empty when there
// are none. A file that cannot be decoded is left out.
std::vector<CdTrackFile> CdFindTrackFiles();

// Reads one track file frame by frame, decoding ahead in small blocks.
class CdTrackReader {
 public:
  CdTrackReader() = default;
  CdTrackReader(const CdTrackReader&) = delete;
  CdTrackReader& operator=(const CdTrackReader&) = delete;
  ~CdTrackReader() { Close(); }

  bool Open(const CdTrackFile& file);
  void Close();
  bool IsOpenFor(int32_t track) const { return handle_ != nullptr && file_.track == track; }
  const CdTrackFile& File() const { return file_; }
  // Left and right of frame `frame` (mono on both; past the end: silence),
  // in 16-bit sample units.
  void Frame(int64_t frame, float* left, float* right);

 private:
  bool Fill(int64_t frame);

  void* handle_ = nullptr;   // the library's SNDFILE
  CdTrackFile file_;
  std::vector<float> block_;
  int64_t block_start_ = 0;
  int64_t block_frames_ = 0;
};

// Plays one track file at the output rate, frame after frame, from any
// place in it. Where the file's rate is the output's its frames pass as
// they are, sample for sample; any other rate goes through a band-limited
// converter that carries on from one frame, block and call to the next,
// so that nothing folds back and nothing clicks at the joins. Once started
// it allocates nothing.
class CdTrackStream {
 public:
  // Starts at the file's frame `from` (rounded to the nearest) at `rate`
  // output frames a second; opens the file unless it is open already.
  // False when the file cannot be read: nothing plays.
  bool Start(const CdTrackFile& file, double from, int32_t rate);
  // Started on this track at this rate and not stopped since.
  bool IsPlaying(int32_t track, int32_t rate) const;
  // The next Next needs a Start first.
  void Stop() { playing_ = false; }
  void Close();
  // The next output frame, left and right, in 16-bit sample units (past
  // the file's end: silence, after the filter's own tail).
  void Next(float* left, float* right);

 private:
  void Convert();

  CdTrackReader reader_;
  RateConverter converter_;
  bool playing_ = false;
  bool converting_ = false;
  int32_t rate_ = 0;
  double ratio_ = 1.0;
  int64_t next_in_ = 0;    // the next file frame to read
  int32_t in_block_ = 0;   // file frames read into a block
  std::vector<float> in_;
  std::vector<float> out_;
  int32_t in_at_ = 0, in_count_ = 0;
  int32_t out_at_ = 0, out_count_ = 0;
};
