// Writes small 256-colour PCX pictures for tests: a plan of the header
// fields, the pixels and an 8-bit palette, encoded with runs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pcx_writer {

struct PcxPlan {
  uint8_t manufacturer = 10;
  uint8_t version = 5;
  uint8_t encoding = 1;
  uint8_t bits_per_pixel = 8;
  uint8_t planes = 1;
  uint16_t x_min = 0, y_min = 0;
  uint16_t x_max = 0, y_max = 0;   // set by Sized()
  std::vector<uint8_t> pixels;     // width x height, row after row
  std::vector<uint8_t> palette;    // 768 bytes of 8-bit R, G, B
};

// A plan of width x height pixels filled by (x / 8 + y) & 0xFF (runs of 8,
// so a full screen stays well inside the back buffer), palette entry i
// = (i, 255 - i, i / 2).
PcxPlan Sized(int32_t width, int32_t height);
// Header, run-length codes (runs of up to 63, every byte of 192 or more as a
// run of one), the marker byte 12 and the palette.
std::vector<uint8_t> Encode(const PcxPlan& plan);
// Writes Encode(plan) to <dir>/<relative>.
void WriteFile(const std::string& dir, const std::string& relative, const PcxPlan& plan);

}   // namespace pcx_writer
