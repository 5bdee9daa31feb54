#include "platform/machine/cd_tracks.h"

#include <sndfile.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "platform/machine/files.h"

namespace {

constexpr int32_t kMaxTrack = 99;
constexpr int64_t kBlockFrames = 4096;
constexpr int32_t kMaxChannels = 8;
constexpr int32_t kMaxDiscSeconds = 80 * 60;
// The converter's blocks: file frames read at once (at most; fewer at a
// high up-conversion), output frames made at once.
constexpr int32_t kStreamInFrames = 256;
constexpr int32_t kStreamOutFrames = 1024;

// The kinds of file, in the order one is chosen when a track has several.
constexpr const char* kExtensions[] = {".wav", ".flac", ".ogg"};

// The track number of a name "trackNN.ext" (any letter case) and the rank of
// its extension; 0 when the name is not a track file's.
int32_t track_of_name(const std::string& name, int32_t* rank) {
  if (name.size() < 8 || strncasecmp(name.c_str(), "track", 5) != 0) return 0;
  if (!std::isdigit(static_cast<unsigned char>(name[5])) || !std::isdigit(static_cast<unsigned char>(name[6])))
    return 0;
  const std::string ext = name.substr(7);
  for (int32_t i = 0; i < int32_t(std::size(kExtensions)); ++i) {
    if (strcasecmp(ext.c_str(), kExtensions[i]) == 0) {
      *rank = i;
      return (name[5] - '0') * 10 + (name[6] - '0');
    }
  }
  return 0;
}

// Frames that decode from the file's current place, at most `limit`.
int64_t count_frames(SNDFILE* f, int32_t channels, int64_t limit) {
  std::vector<float> block(size_t(kBlockFrames) * size_t(channels));
  int64_t frames = 0;
  while (frames < limit) {
    const sf_count_t got = sf_readf_float(f, block.data(), std::min<int64_t>(kBlockFrames, limit - frames));
    if (got <= 0) break;
    frames += got;
  }
  return frames;
}

bool describe(const std::string& path, CdTrackFile* out) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (f == nullptr) return false;
  const bool usable =
      info.samplerate >= 1000 && info.samplerate <= 192000 && info.channels >= 1 && info.channels <= kMaxChannels;
  // No track is longer than a disc. An Ogg stream that lost its end cannot
  // tell its length: what decodes of it counts.
  const int64_t limit = int64_t(kMaxDiscSeconds) * info.samplerate;
  if (usable && info.frames == SF_COUNT_MAX) info.frames = count_frames(f, info.channels, limit);
  sf_close(f);
  if (!usable || info.frames <= 0) return false;
  out->path = path;
  out->frames = std::min<int64_t>(info.frames, limit);
  out->rate = info.samplerate;
  out->channels = info.channels;
  return true;
}

}   // namespace

std::vector<CdTrackFile> CdFindTrackFiles() {
  std::vector<CdTrackFile> found;
  std::string folder;
  if (!MapDosPath("data", &folder)) return found;
  // One pass over the folder: the best-ranked name of each track number.
  std::string best[kMaxTrack + 1];
  int32_t best_rank[kMaxTrack + 1];
  std::fill(std::begin(best_rank), std::end(best_rank), int32_t(std::size(kExtensions)));
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    int32_t rank = 0;
    const int32_t track = track_of_name(name, &rank);
    if (track < 1 || track > kMaxTrack || rank >= best_rank[track]) continue;
    best[track] = it->path().string();
    best_rank[track] = rank;
  }
  for (int32_t t = 1; t <= kMaxTrack; ++t) {
    CdTrackFile file;
    file.track = t;
    if (!best[t].empty() && describe(best[t], &file)) found.push_back(file);
  }
  return found;
}

bool CdTrackReader::Open(const CdTrackFile& file) {
  Close();
  SF_INFO info{};
  SNDFILE* f = sf_open(file.path.c_str(), SFM_READ, &info);
  if (f == nullptr) return false;
  if (info.channels != file.channels || info.channels < 1 || info.channels > kMaxChannels) {
    sf_close(f);
    return false;
  }
  handle_ = f;
  file_ = file;
  // A file that changed since the disc was read plays no further than it did then.
  file_.frames = std::min<int64_t>(file.frames, info.frames);
  block_.assign(size_t(kBlockFrames) * size_t(info.channels), 0.0f);
  block_start_ = 0;
  block_frames_ = 0;
  return true;
}

void CdTrackReader::Close() {
  if (handle_ != nullptr) sf_close(static_cast<SNDFILE*>(handle_));
  handle_ = nullptr;
  block_frames_ = 0;
}

bool CdTrackReader::Fill(int64_t frame) {
  SNDFILE* f = static_cast<SNDFILE*>(handle_);
  // Reading straight on needs no seek; any other place does.
  if (frame != block_start_ + block_frames_ && sf_seek(f, frame, SEEK_SET) < 0) {
    block_frames_ = 0;
    return false;
  }
  const sf_count_t got = sf_readf_float(f, block_.data(), kBlockFrames);
  block_start_ = frame;
  block_frames_ = got > 0 ? int64_t(got) : 0;
  return block_frames_ > 0;
}

void CdTrackReader::Frame(int64_t frame, float* left, float* right) {
  *left = *right = 0.0f;
  if (handle_ == nullptr || frame < 0 || frame >= file_.frames) return;
  if (frame < block_start_ || frame >= block_start_ + block_frames_) {
    if (!Fill(frame)) return;
  }
  const float* p = block_.data() + size_t(frame - block_start_) * size_t(file_.channels);
  // The library scales 16-bit data by 1/32768: back to sample units.
  *left = p[0] * 32768.0f;
  *right = (file_.channels >= 2 ? p[1] : p[0]) * 32768.0f;
}

bool CdTrackStream::Start(const CdTrackFile& file, double from, int32_t rate) {
  playing_ = false;
  if (rate <= 0 || file.rate <= 0) return false;
  if (!reader_.IsOpenFor(file.track) || reader_.File().path != file.path) {
    if (!reader_.Open(file)) return false;
  }
  rate_ = rate;
  converting_ = file.rate != rate;
  ratio_ = double(rate) / double(file.rate);
  next_in_ = std::max<int64_t>(0, std::llround(from));
  // A block's worth of input makes at most half the output's room, so that
  // at a high up-conversion what the converter makes still fits and its own
  // store does not fill with what does not.
  in_block_ = std::clamp(int32_t(kStreamOutFrames / 2 / ratio_), 1, kStreamInFrames);
  if (converting_) {
    in_.resize(size_t(kStreamInFrames) * 2);
    out_.resize(size_t(kStreamOutFrames) * 2);
    converter_.Reset();
  }
  in_at_ = in_count_ = out_at_ = out_count_ = 0;
  playing_ = true;
  return true;
}

bool CdTrackStream::IsPlaying(int32_t track, int32_t rate) const {
  return playing_ && rate_ == rate && reader_.IsOpenFor(track);
}

void CdTrackStream::Close() {
  reader_.Close();
  playing_ = false;
}

void CdTrackStream::Convert() {
  out_at_ = out_count_ = 0;
  // The converter holds back a filter's length of input before its first
  // output: a few blocks at most.
  for (int32_t tries = 0; tries < 64 && out_count_ == 0; ++tries) {
    if (in_at_ == in_count_) {
      for (int32_t f = 0; f < in_block_; ++f) reader_.Frame(next_in_ + f, &in_[size_t(2 * f)], &in_[size_t(2 * f + 1)]);
      next_in_ += in_block_;
      in_at_ = 0;
      in_count_ = in_block_;
    }
    int32_t used = 0;
    if (!converter_.Process(&in_[size_t(2 * in_at_)], in_count_ - in_at_, out_.data(), kStreamOutFrames, ratio_, &used,
                            &out_count_))
      break;
    in_at_ += used;
  }
}

void CdTrackStream::Next(float* left, float* right) {
  *left = *right = 0.0f;
  if (!playing_) return;
  if (!converting_) {
    reader_.Frame(next_in_++, left, right);
    return;
  }
  if (out_at_ == out_count_) Convert();
  if (out_at_ == out_count_) return;   // the converter failed: silence
  *left = out_[size_t(2 * out_at_)];
  *right = out_[size_t(2 * out_at_ + 1)];
  ++out_at_;
}
