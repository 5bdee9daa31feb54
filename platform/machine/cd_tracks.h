// The disc's audio tracks as files: "data/trackNN.wav", ".flac" or ".ogg"
// below the data location, NN the CD track number (01..99), decoded with
// libsndfile. The CD drive builds its disc from them and plays them as it
// would play the disc's tracks; nothing here knows about requests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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
