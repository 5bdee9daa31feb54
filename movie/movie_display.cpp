/*
 * Sets up, clears and draws on the movie's video mode, either BIOS mode 0x13 or a 15/16-bit VESA
 * mode, through the shared rpl_display record and the bank and display-start caches in rpl_state.
 * RplSetDisplayMode fills rpl_display and ends in FinishModeSet, which shows page 0 and clears it.
 * RplRestoreDisplayMode returns to the earlier mode. In VESA modes, writes go through one window
 * onto banked memory, so RplClearPage and RplBlitFrame split every offset into a bank and a
 * position inside the window.
 */
#include "movie/movie_display.h"

#include <algorithm>
#include <cstring>

#include "movie/rpl_state.h"
#include "platform/machine/video.h"

MovieDisplay rpl_display;

void MovieDisplayToProgramStart() { rpl_display = MovieDisplay{}; }

namespace {

constexpr uint8_t kWindowUsable = 0x05;   // present and writable

// A mode passes when the BIOS answers both queries and knows the mode.
bool TryMode(int32_t mode, VesaModeInfo* info) {
  (void)VesaGetMode();
  return VesaGetModeInfo(uint16_t(mode), info) == kVesaOk && info->mode != 0;
}

// Where the CPU writes: the window looks at its current bank of video memory.
uint8_t* WindowView() {
  const MovieDisplay& d = rpl_display;
  // window_flag 1 marks window A, reached as window 0; RplSetBank uses the same mapping.
  return d.display_kind == kDisplayVesa ? VesaWindow(d.window_flag ? 0 : 1) : d.screen_pointer;
}

int32_t FinishModeSet(MovieDisplay* display) {
  // Forgetting the cached values makes the next two calls really program the new mode instead of
  // being skipped as unchanged.
  rpl_state.cached_start = kRplNoCachedValue;
  rpl_state.cached_bank = kRplNoCachedValue;
  RplSetDisplayStart(0);
  RplSetBank(0);
  RplClearPage(0, 0);
  if (display != nullptr) *display = rpl_display;
  return 1;
}

}   // namespace

int32_t RplSetDisplayMode(MovieDisplay* display, int32_t mode) {
  MovieDisplay& d = rpl_display;
  d.spare[0] = d.spare[1] = 0;
  if (mode == 0x13) {
    BiosSetVideoMode(0x13);
    d.width = 320;
    d.height = 200;
    d.screen_pointer = VideoMemory();
    d.window_size = 0x10000;
    d.granularity = 1;
    d.image_pages = 1;
    d.pixel_class = 1;
    d.bytes_per_pixel = 1;
    d.bytes_per_line = 320;
    d.page_size = 64000;
    d.window_flag = 0;
    d.display_kind = kDisplayMode13;
    rpl_state.mode_set = 1;
    return FinishModeSet(display);
  }
  // The unchained 320x240 mode needs the VGA register sequence, which this
  // machine does not model; the game never asks for it.
  if (mode == kModeUnchained) return 0;
  // Mode 0 means the 15-bit mode. Only the 15- and 16-bit modes fall back to each other; any other
  // mode that fails is refused.
  if (mode == 0) mode = kVesaMode555;
  d.display_kind = kDisplayVesa;
  VesaModeInfo info;
  if (!TryMode(mode, &info)) {
    if (mode == kVesaMode555) {
      mode = kVesaMode565;
    } else if (mode == kVesaMode565) {
      mode = kVesaMode555;
    } else {
      return 0;
    }
    if (!TryMode(mode, &info)) return 0;
  }
  d.bits_per_pixel = mode == kVesaMode565 ? 16 : 15;
  if ((info.window_a_attributes & kWindowUsable) == kWindowUsable) {
    d.screen_pointer = VesaWindow(0);
    d.window_flag = 1;
  } else if ((info.window_b_attributes & kWindowUsable) == kWindowUsable) {
    d.screen_pointer = VesaWindow(1);
    d.window_flag = 0;
  } else {
    return 0;
  }
  rpl_state.mode_set = 1;
  // Only the first successful VESA setup records the mode to return to, so later mode changes keep
  // the original.
  if (rpl_state.saved_mode == -1) rpl_state.saved_mode = VesaGetMode();
  d.width = info.width;
  d.height = info.height;
  d.bytes_per_line = info.bytes_per_line;
  d.page_size = int32_t(info.bytes_per_line) * info.height;
  // The machine's mode record has no page count: as many whole pages as the
  // memory holds beyond the first.
  const int32_t pages = d.page_size > 0 ? int32_t(kVideoMemorySize / uint32_t(d.page_size)) - 1 : 0;
  d.image_pages = pages > 0 ? pages : 1;
  d.pixel_class = info.bits_per_pixel == 8 ? 1 : (info.bits_per_pixel == 15 || info.bits_per_pixel == 16) ? 2 : 0;
  d.bytes_per_pixel = (info.bits_per_pixel + 7) / 8;
  d.granularity = int32_t(info.granularity_kb) * 1024;
  d.window_size = int32_t(info.window_size_kb) * 1024;
  // A zero granularity or window size would divide by zero in the bank arithmetic, so the mode is
  // refused before the hardware is switched.
  if (d.granularity <= 0 || d.window_size <= 0) {
    rpl_state.mode_set = 0;
    return 0;
  }
  if (VesaSetMode(uint16_t(mode)) != kVesaOk) {
    rpl_state.mode_set = 0;
    return 0;
  }
  return FinishModeSet(display);
}

RplError RplOpenDisplay() {
  if (!RplSetDisplayMode(&rpl_display, kVesaMode555)) return kRplNoDisplayMode;
  rpl_state.display_word = kRplDisplayWordOpen;
  return kRplOk;
}

RplError RplCloseDisplay() {
  rpl_state.display_word = kRplDisplayWordClosed;
  RplRestoreDisplayMode();
  return kRplOk;
}

void RplRestoreDisplayMode() {
  if (!rpl_state.mode_set) return;
  rpl_state.mode_set = 0;
  // Mode 0x13 returns to BIOS text mode 3. A VESA mode returns to the mode saved when it was first
  // set, and that saved mode is then forgotten.
  if (rpl_display.display_kind == kDisplayMode13 || rpl_display.display_kind == kDisplayUnchained) {
    BiosSetVideoMode(3);
  } else if (rpl_state.saved_mode != -1) {
    VesaSetMode(uint16_t(rpl_state.saved_mode));
    rpl_state.saved_mode = -1;
  }
}

int32_t RplSetBank(int32_t bank) {
  if (!rpl_state.mode_set) return 0;
  if (rpl_display.display_kind != kDisplayVesa) return 1;
  if (bank == rpl_state.cached_bank) return 1;
  rpl_state.cached_bank = bank;
  VesaSetBank(rpl_display.window_flag ? 0 : 1, uint16_t(bank));
  return 1;
}

int32_t RplSetDisplayStart(int32_t page) {
  if (!rpl_state.mode_set || rpl_display.display_kind == kDisplayMode13) return 0;
  if (page == rpl_state.cached_start) return 1;
  rpl_state.cached_start = page;
  // Page 1 of a 480-line mode passes 480.
  VesaSetDisplayStart(0, uint16_t(page * rpl_display.height));
  return 1;
}

void RplClearPage(int32_t page, uint8_t value) {
  const MovieDisplay& d = rpl_display;
  if (!rpl_state.mode_set || page < 0 || page > d.image_pages) return;
  if (d.display_kind != kDisplayVesa) {
    std::memset(d.screen_pointer, value, size_t(d.page_size));
    return;
  }
  const int64_t granularity = d.granularity;
  int64_t offset = int64_t(page) * d.page_size;
  const int64_t end = offset + d.page_size;
  // Each step fills from the current offset to the end of its bank's window or to the end of the
  // page. With granularity and window size 65536 and page_size 614400, page 1 starts in bank 9 at
  // window offset 24576, and its first step writes 40960 bytes.
  while (offset < end) {
    const int64_t bank = offset / granularity;
    RplSetBank(int32_t(bank));
    const int64_t limit = std::min(bank * granularity + d.window_size, end);
    std::memset(WindowView() + (offset % granularity), value, size_t(limit - offset));
    offset = limit;
  }
}

void RplBlitFrame(int32_t page, const uint16_t* frame, int32_t width, int32_t height, int32_t x, int32_t y,
                  int32_t scale) {
  const MovieDisplay& d = rpl_display;
  if (!rpl_state.mode_set || frame == nullptr || width <= 0 || height <= 0) return;
  // Any nonzero scale doubles the frame both ways. Scale 1 also skips even screen rows, so only
  // odd lines are drawn, each from frame row sy / 2.
  const int32_t factor = scale == 0 ? 1 : 2;
  const int64_t granularity = d.granularity;
  // Pixel by pixel through the window: own frame buffers are never used by
  // the game, so clarity wins over speed here.
  for (int32_t sy = 0; sy < height * factor; ++sy) {
    if (scale == 1 && (sy & 1) == 0) continue;
    const int32_t screen_y = y + sy;
    if (screen_y < 0 || screen_y >= d.height) continue;
    const uint16_t* row = frame + size_t(sy / factor) * size_t(width);
    for (int32_t sx = 0; sx < width * factor; ++sx) {
      const int32_t screen_x = x + sx;
      if (screen_x < 0 || screen_x >= d.width) continue;
      const int64_t offset =
          int64_t(page) * d.page_size + int64_t(screen_y) * d.bytes_per_line + int64_t(screen_x) * d.bytes_per_pixel;
      // The bank is chosen for every pixel, but RplSetBank skips the hardware call when the bank
      // has not changed.
      if (d.display_kind == kDisplayVesa) RplSetBank(int32_t(offset / granularity));
      uint8_t* p = WindowView() + (d.display_kind == kDisplayVesa ? offset % granularity : offset);
      const uint16_t pixel = row[sx / factor];
      p[0] = uint8_t(pixel);
      if (d.bytes_per_pixel > 1) p[1] = uint8_t(pixel >> 8);
    }
  }
}
