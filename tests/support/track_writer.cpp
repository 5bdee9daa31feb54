/*
 * Encodes 16-bit interleaved samples as an Ogg Vorbis or FLAC file whose bytes stay in memory,
 * through libsndfile's virtual I/O. The five callbacks below reach one MemoryFile through the user
 * pointer, and the library seeks, reads back and writes at its position. The bytes are taken only
 * after sf_close has finished the file.
 */
#include "tests/support/track_writer.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace track_writer {
namespace {

// A growing file in memory for the library's virtual I/O.
struct MemoryFile {
  std::string bytes;
  sf_count_t at = 0;
};

sf_count_t length(void* user) { return sf_count_t(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t seek(sf_count_t offset, int whence, void* user) {
  MemoryFile& m = *static_cast<MemoryFile*>(user);
  const sf_count_t base = whence == SEEK_CUR ? m.at : whence == SEEK_END ? sf_count_t(m.bytes.size()) : 0;
  // A seek before the start lands at 0. A seek past the end is kept, and the next write fills the
  // gap with zero bytes when it resizes.
  m.at = std::max<sf_count_t>(0, base + offset);
  return m.at;
}

sf_count_t read(void* ptr, sf_count_t count, void* user) {
  MemoryFile& m = *static_cast<MemoryFile*>(user);
  // Only the bytes left after the position are copied, so a read at or past the end returns 0.
  const sf_count_t n = std::clamp<sf_count_t>(sf_count_t(m.bytes.size()) - m.at, 0, count);
  if (n > 0) std::memcpy(ptr, m.bytes.data() + m.at, size_t(n));
  m.at += n;
  return n;
}

sf_count_t write(const void* ptr, sf_count_t count, void* user) {
  MemoryFile& m = *static_cast<MemoryFile*>(user);
  if (m.at + count > sf_count_t(m.bytes.size())) m.bytes.resize(size_t(m.at + count));
  std::memcpy(m.bytes.data() + m.at, ptr, size_t(count));
  m.at += count;
  return count;
}

sf_count_t tell(void* user) { return static_cast<MemoryFile*>(user)->at; }

// A file of `format` (libsndfile's major and minor format) in memory.
std::string encode(int32_t format, int32_t rate, int32_t channels, const std::vector<int16_t>& samples) {
  SF_VIRTUAL_IO io{length, seek, read, write, tell};
  MemoryFile file;
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &file);
  if (f == nullptr) return {};
  // Counted in frames of one sample per channel: 10 samples in 2 channels are 5 frames.
  const sf_count_t frames = sf_count_t(samples.size()) / channels;
  const bool whole = sf_writef_short(f, samples.data(), frames) == frames;
  sf_close(f);
  // The bytes are read after sf_close so that the library's last writes are in them. A short write
  // gives an empty string, as a failed open does.
  return whole ? file.bytes : std::string();
}

}   // namespace

std::string EncodeOggVorbis(int32_t rate, int32_t channels, const std::vector<int16_t>& samples) {
  return encode(SF_FORMAT_OGG | SF_FORMAT_VORBIS, rate, channels, samples);
}

std::string EncodeFlac(int32_t rate, int32_t channels, const std::vector<int16_t>& samples) {
  return encode(SF_FORMAT_FLAC | SF_FORMAT_PCM_16, rate, channels, samples);
}

}   // namespace track_writer
