/*
 * Builds test PCX images in memory and writes them to disk. Sized fills a plan with a pixel
 * gradient and a 256-entry palette. Encode turns any plan into a 128-byte header, the run-length
 * pixel codes, a marker byte and the palette. WriteFile saves Encode's bytes under a directory it
 * creates first.
 */
#include "tests/support/pcx_writer.h"

#include <filesystem>
#include <fstream>

namespace pcx_writer {

PcxPlan Sized(int32_t width, int32_t height) {
  PcxPlan plan;
  plan.x_max = uint16_t(width - 1);
  plan.y_max = uint16_t(height - 1);
  plan.pixels.resize(size_t(width) * size_t(height));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) plan.pixels[size_t(y) * size_t(width) + size_t(x)] = uint8_t(x / 8 + y);
  plan.palette.resize(768);
  for (int i = 0; i < 256; ++i) {
    plan.palette[size_t(i) * 3] = uint8_t(i);
    plan.palette[size_t(i) * 3 + 1] = uint8_t(255 - i);
    plan.palette[size_t(i) * 3 + 2] = uint8_t(i / 2);
  }
  return plan;
}

std::vector<uint8_t> Encode(const PcxPlan& plan) {
  std::vector<uint8_t> out(128, 0);
  out[0] = plan.manufacturer;
  out[1] = plan.version;
  out[2] = plan.encoding;
  out[3] = plan.bits_per_pixel;
  auto put16 = [&](size_t at, uint16_t v) {
    out[at] = uint8_t(v & 0xFF);
    out[at + 1] = uint8_t(v >> 8);
  };
  put16(4, plan.x_min);
  put16(6, plan.y_min);
  put16(8, plan.x_max);
  put16(10, plan.y_max);
  out[65] = plan.planes;
  put16(66, uint16_t(plan.x_max - plan.x_min + 1));   // bytes per line
  const std::vector<uint8_t>& p = plan.pixels;
  for (size_t i = 0; i < p.size();) {
    size_t run = 1;
    while (i + run < p.size() && p[i + run] == p[i] && run < 63) ++run;
    // A single byte of 0xC0 or more must still be written as a run, because a reader would take
    // that byte as a run code; for example 5, 5, 5, 200 becomes C3 05 C1 C8.
    if (run > 1 || p[i] >= 0xC0) {
      out.push_back(uint8_t(0xC0 | run));
      out.push_back(p[i]);
    } else {
      out.push_back(p[i]);
    }
    i += run;
  }
  // The palette of 768 bytes follows directly after this marker, at the very end of the file.
  out.push_back(12);
  out.insert(out.end(), plan.palette.begin(), plan.palette.end());
  return out;
}

void WriteFile(const std::string& dir, const std::string& relative, const PcxPlan& plan) {
  const std::filesystem::path path = std::filesystem::path(dir) / relative;
  // The parent directories of the relative path are made first, so that the stream can open the
  // file even when they do not exist yet.
  std::filesystem::create_directories(path.parent_path());
  const std::vector<uint8_t> bytes = Encode(plan);
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}   // namespace pcx_writer
