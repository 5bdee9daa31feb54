#include "render/pcx.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file_io.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace {

constexpr int32_t kHeaderBytes = 128;
constexpr int32_t kPaletteBytes = 768;
constexpr int32_t kPcxMaxFileBytes = kHeaderBytes + 2 * 640 * 480 + 1 + kPaletteBytes;

int32_t read_u16(const uint8_t* p) { return int32_t(p[0]) | int32_t(p[1]) << 8; }

// Bytes the screen buffer of game_surface can take. The platform knows the
// true size of the buffer it allocated; otherwise trust the surface's size.
int64_t screen_capacity() {
  if (game_surface.buffer == nullptr) return 0;
  if (display_surface == &game_surface && screen_buffer_size > 0) return screen_buffer_size;
  return int64_t(game_surface.width) * game_surface.height;
}

// Walks the run-length codes of [data, end) until `pixels` pixels are made.
// With `out` null it only checks that the data holds them all. A run that
// would pass the last pixel is cut there.
bool decode_pixels(const uint8_t* data, const uint8_t* end, int32_t pixels, uint8_t* out) {
  int32_t written = 0;
  while (written < pixels) {
    if (data >= end) return false;
    const uint8_t code = *data++;
    int32_t count = 1;
    uint8_t colour = code;
    if (code >= 0xC0) {
      if (data >= end) return false;
      count = code & 0x3F;
      colour = *data++;
    }
    if (count > pixels - written) count = pixels - written;
    if (out != nullptr) std::memset(out + written, colour, size_t(count));
    written += count;
  }
  return true;
}

}   // namespace

int32_t DecodePcx(const uint8_t* file, int32_t size) {
  if (file == nullptr || size < kHeaderBytes + kPaletteBytes) return 0;
  if (file[0] != 10 || file[1] < 5 || file[2] != 1 || file[3] != 8 || file[65] != 1) return 0;
  const int32_t width = read_u16(file + 8) - read_u16(file + 4) + 1;
  const int32_t height = read_u16(file + 10) - read_u16(file + 6) + 1;
  if (width <= 0 || height <= 0) return 0;
  // Pictures are written without a pitch from the start of the buffer: one
  // larger than the buffer would write past it.
  const int64_t pixels = int64_t(width) * height;
  if (pixels > screen_capacity()) return 0;
  // The pixel codes end where the palette begins; a picture whose codes run
  // short is damaged and changes nothing.
  const uint8_t* data = file + kHeaderBytes;
  const uint8_t* palette = file + size - kPaletteBytes;
  if (!decode_pixels(data, palette, int32_t(pixels), nullptr)) return 0;
  decode_pixels(data, palette, int32_t(pixels), game_surface.buffer);
  for (int32_t i = 0; i < kPaletteBytes; ++i) level_palette[i] = uint8_t(palette[i] >> 2);
  return 1;
}

int32_t S_LoadPcxScreen(const char* name) {
  char file_name[128];
  std::snprintf(file_name, sizeof file_name, "%s.pcx", name ? name : "");
  const char* path = BuildDataPath(file_name);
  // The file is read into a buffer of its own size: a full-screen picture
  // that compresses badly is larger than the screen. One larger than any
  // full-screen picture can be (every pixel a two-byte run) is refused.
  if (GetFileLength(path) > kPcxMaxFileBytes) return 0;
  uint8_t* file = LoadWholeFile(path, nullptr, 0);
  const int32_t result = DecodePcx(file, last_file_size);
  std::free(file);
  return result;
}
