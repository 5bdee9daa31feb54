#include "tools/sample_world/sample_install_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "tests/support/install_writer.h"
#include "tests/support/pcx_writer.h"
#include "tools/sample_world/sample_font.h"
#include "tools/sample_world/sample_world.h"

namespace sample_world {

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;
// Colours of the pictures' palette.
constexpr uint8_t kSkyTop = 32, kRidgeDark = 128, kGoldDim = 200, kGoldBright = 255, kStar = 24;
constexpr int32_t kHalfSky = 144, kHalfSkyCount = 48;
// The font page's marks for the big letters: ink and its shadow.
constexpr uint8_t kInkMark = 2, kShadowMark = 1;

// A small deterministic hash of a position.
uint32_t Hash(int32_t x, int32_t y) {
  uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Writes `text` in the font's capitals, each texel of a glyph `scale`
// pixels square, centred on x = 320 with its top at `top`; the ink takes
// its colour from `ink` (by the row within the letters, 0..1), the shadow
// is dark.
template <class Ink>
void Letters(std::vector<uint8_t>& pixels, const char* text, int32_t top, int32_t scale, Ink ink) {
  static const std::vector<uint8_t> page = FontPage(kInkMark, kShadowMark);
  constexpr int32_t kCell = 12;   // a capital's texels, with its shadow
  const int32_t advance = kCell * scale;
  const int32_t left = (kWidth - advance * int32_t(std::strlen(text))) / 2;
  for (int32_t i = 0; text[i] != 0; ++i) {
    if (text[i] < 'A' || text[i] > 'Z') continue;
    const int32_t glyph = text[i] - 'A';
    const int32_t u0 = (glyph % 16) * 16, v0 = (glyph / 16) * 16;
    for (int32_t v = 0; v < kCell; ++v) {
      for (int32_t u = 0; u < kCell; ++u) {
        const uint8_t mark = page[size_t((v0 + v) * 256 + u0 + u)];
        if (mark == 0) continue;
        const uint8_t colour = mark == kInkMark ? ink(double(v) / (kCell - 1)) : kRidgeDark;
        for (int32_t y = 0; y < scale; ++y)
          for (int32_t x = 0; x < scale; ++x) {
            const int32_t px = left + i * advance + u * scale + x, py = top + v * scale + y;
            if (px >= 0 && px < kWidth && py >= 0 && py < kHeight) pixels[size_t(py * kWidth + px)] = colour;
          }
      }
    }
  }
}

// A program-information file: the header's title, memory and program
// name, and the section list's first entry; the installer fills in the
// program and its directory.
std::vector<uint8_t> PifImage() {
  constexpr size_t kHeaderSize = 0x171, kSectionSize = 0x16;
  std::vector<uint8_t> pif(kHeaderSize + kSectionSize, 0);
  std::memset(&pif[0x02], ' ', 30);
  std::memcpy(&pif[0x02], "Kelvarn", 7);
  const auto put16 = [&](size_t at, uint16_t v) {
    pif[at] = uint8_t(v);
    pif[at + 1] = uint8_t(v >> 8);
  };
  put16(0x20, 640);   // most and least memory, in KiB
  put16(0x22, 600);
  std::memcpy(&pif[0x24], "KELV.EXE", 8);
  uint8_t sum = 0;
  for (size_t i = 2; i < kHeaderSize; ++i) sum = uint8_t(sum + pif[i]);
  pif[0x01] = sum;
  std::memcpy(&pif[kHeaderSize], "MICROSOFT PIFEX", 15);
  put16(kHeaderSize + 0x10, 0xFFFF);   // the last section
  put16(kHeaderSize + 0x12, 0);        // its data: the header
  put16(kHeaderSize + 0x14, uint16_t(kHeaderSize));
  return pif;
}

// The pictures' palette, but for 144..191, which the backdrop does not use:
// there the sky's colours at half brightness, so that the menus' darkened
// boxes find dark colours of the sky under them, not the gold ramp's.
std::array<uint8_t, 768> InstallPalette() {
  std::array<uint8_t, 768> palette = PicturePalette();
  for (int32_t i = kHalfSky; i < kHalfSky + kHalfSkyCount; ++i) {
    const int32_t sky = kSkyTop + (i - kHalfSky) * 95 / (kHalfSkyCount - 1);
    for (int32_t k = 0; k < 3; ++k) palette[size_t(i * 3 + k)] = uint8_t(palette[size_t(sky * 3 + k)] / 2);
  }
  return palette;
}

// The backdrop's 640 x 480 pixels, row after row.
std::vector<uint8_t> InstallBackdrop() {
  std::vector<uint8_t> pixels(size_t(kWidth * kHeight));
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      // A dusk sky, deep blue above and warm at the horizon, with stars.
      const double height = std::min(1.0, y / 400.0);
      uint8_t c = uint8_t(kSkyTop + std::lround(height * height * 72));
      if (y < 300 && Hash(x, y) % 1000 < 2) c = uint8_t(kStar - Hash(y, x) % 10);
      // A gold ring rising over the hills.
      const double dx = x - 320, dy = y - 392;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d > 52 && d < 64) c = uint8_t(kGoldBright - std::lround(std::abs(d - 58) * 9));
      // Far hills, then the near ridge, dark.
      const double far = 372 + 14 * std::sin(x / 41.0 + 2) + 6 * std::sin(x / 13.0);
      const double near = 404 + 22 * std::sin(x / 67.0 + 5) + 9 * std::sin(x / 19.0 + 1);
      if (y > far) c = uint8_t(kRidgeDark + 14);
      if (y > near) c = uint8_t(kRidgeDark + std::clamp(int32_t((kHeight - y) / 8), 0, 10));
      pixels[size_t(y * kWidth + x)] = c;
    }
  }
  // The name in gold, brighter at the top of the letters, and "Setup"
  // under it between two rules.
  Letters(pixels, "KELVARN", 24, 4, [](double t) { return uint8_t(kGoldBright - std::lround(t * 40)); });
  Letters(pixels, "SETUP", 84, 2, [](double) { return uint8_t(kGoldDim + 20); });
  for (int32_t x = 176; x < 464; ++x) {
    if (x >= 254 && x < 386) continue;
    for (int32_t y = 95; y < 97; ++y) pixels[size_t(y * kWidth + x)] = kGoldDim;
  }
  Letters(pixels, "SAMPLE WORLD", 452, 1, [](double) { return uint8_t(kSkyTop + 30); });
  return pixels;
}

}   // namespace

void WriteInstallSource(const std::string& root) {
  pcx_writer::PcxPlan picture = pcx_writer::Sized(kWidth, kHeight);
  picture.pixels = InstallBackdrop();
  const std::array<uint8_t, 768> palette = InstallPalette();
  picture.palette.assign(palette.begin(), palette.end());
  pcx_writer::WriteFile(root, "data/install.pcx", picture);
  for (const char* name : install_writer::kProgramFiles) {
    std::string text = std::string("Kelvarn sample world: a stand-in for ") + name + ", which the installer copies";
    if (std::strcmp(name, "installk.exe") == 0) text += " (as setup.exe)";
    WriteBytes(root, name, text + ".\r\n");
  }
  const std::vector<uint8_t> pif = PifImage();
  WriteBytes(root, "Kelv.pif", std::string(pif.begin(), pif.end()));
}

}   // namespace sample_world
