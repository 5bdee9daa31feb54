// Small sound fixtures: RIFF WAVE images, raw sample data, "hmiset.cfg"
// texts as the installer lays them out, and a level file's sound section.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sound_writer {

// A RIFF WAVE image with a 44-byte header. `data` is the sample bytes;
// `declared` is the data chunk size written at byte 40 (-1: data.size()).
std::vector<uint8_t> Wave(uint16_t bits, uint16_t channels, uint32_t rate, const std::vector<uint8_t>& data,
                          int64_t declared = -1);
// `frames` 8-bit mono frames all of `value`.
std::vector<uint8_t> Constant8(uint8_t value, int frames);

// The [DIGITAL] and [MIDI] sections the installer writes, with CR LF endings.
std::string Hmiset(int32_t device_id, int32_t port, int32_t dma, int32_t irq);

struct SoundSection {
  std::array<int16_t, 256> lookup;
  std::vector<std::array<int16_t, 4>> infos;   // first sample, volume, chance, flags
  std::vector<uint8_t> data;                   // sample images one after another
  std::vector<int32_t> offsets;
  SoundSection() { lookup.fill(-1); }
  // Appends an image and its offset; returns its sample number.
  int32_t Add(const std::vector<uint8_t>& image);
};
std::string SectionBytes(const SoundSection& s);

inline std::string AsString(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

}   // namespace sound_writer
