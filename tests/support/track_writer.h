// The disc's track files in a compressed kind the CD drive reads besides
// RIFF WAVE (sound_writer makes those), encoded in memory through libsndfile.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace track_writer {

// An Ogg Vorbis file's bytes for 16-bit interleaved `samples` of `channels`
// channels at `rate`; empty when the library cannot write it.
std::string EncodeOggVorbis(int32_t rate, int32_t channels, const std::vector<int16_t>& samples);
// The same as a 16-bit FLAC file: lossless, and quick to write.
std::string EncodeFlac(int32_t rate, int32_t channels, const std::vector<int16_t>& samples);

}   // namespace track_writer
