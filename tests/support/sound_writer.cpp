/*
 * Builds sound fixtures as bytes: little-endian integers through put, then WAVE images, sound
 * sections and an hmiset text.
 */
#include "tests/support/sound_writer.h"

#include <cstdio>

namespace sound_writer {
namespace {

// Appends the low bytes of v, least significant first: put(b, 0x1234, 2) appends 0x34, 0x12.
void put(std::vector<uint8_t>& b, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void text(std::vector<uint8_t>& b, const char* s) {
  for (; *s; ++s) b.push_back(uint8_t(*s));
}

}   // namespace

std::vector<uint8_t> Wave(uint16_t bits, uint16_t channels, uint32_t rate, const std::vector<uint8_t>& data,
                          int64_t declared) {
  std::vector<uint8_t> b;
  text(b, "RIFF");
  // The RIFF size counts everything after its first eight bytes: 36 header bytes plus the data.
  put(b, 36 + data.size(), 4);
  text(b, "WAVEfmt ");
  put(b, 16, 4);
  // Format 1 is PCM; byte rate is rate * channels * bits / 8, e.g. 22050 * 2 * 16 / 8 = 88200, and
  // block align is channels * bits / 8.
  put(b, 1, 2);
  put(b, channels, 2);
  put(b, rate, 4);
  put(b, uint64_t(rate) * channels * bits / 8, 4);
  put(b, channels * bits / 8, 2);
  put(b, bits, 2);
  text(b, "data");
  // A non-negative declared is written as given, whatever the data's length.
  put(b, uint64_t(declared < 0 ? int64_t(data.size()) : declared), 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

std::vector<uint8_t> Constant8(uint8_t value, int frames) { return std::vector<uint8_t>(size_t(frames), value); }

std::string Hmiset(int32_t device_id, int32_t port, int32_t dma, int32_t irq) {
  char out[512];
  std::snprintf(out, sizeof out,
                "[DIGITAL]\r\nDeviceName  = Test Card\r\nDeviceIRQ   = %d\r\nDeviceDMA   = %d\r\n"
                "DevicePort  = 0x%x\r\nDeviceID    = 0x%x\r\n\r\n[MIDI]\r\nDeviceName  = No MIDI Device\r\n"
                "DevicePort  = 0xffffffff\r\nDeviceID    = 0xffffffff\r\n",
                irq, dma, uint32_t(port), uint32_t(device_id));
  return out;
}

int32_t SoundSection::Add(const std::vector<uint8_t>& image) {
  offsets.push_back(int32_t(data.size()));
  data.insert(data.end(), image.begin(), image.end());
  return int32_t(offsets.size()) - 1;
}

std::string SectionBytes(const SoundSection& s) {
  std::vector<uint8_t> b;
  // Layout, all little-endian: 256 lookup words, info count and four words per info, data size and
  // bytes, offset count and offsets.
  for (int16_t v : s.lookup) put(b, uint16_t(v), 2);
  put(b, s.infos.size(), 4);
  for (const auto& i : s.infos)
    for (int16_t w : i) put(b, uint16_t(w), 2);
  put(b, s.data.size(), 4);
  b.insert(b.end(), s.data.begin(), s.data.end());
  put(b, s.offsets.size(), 4);
  for (int32_t o : s.offsets) put(b, uint32_t(o), 4);
  return AsString(b);
}

}   // namespace sound_writer
