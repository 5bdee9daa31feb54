#include <cstring>

#include "platform/machine/video.h"
#include "platform/platform.h"
#include "platform/video.h"

const FrameCopier frame_copiers[5] = {
    CopyFrameVga,      // 0: mode 13h
    CopyFrameBanked,   // 1: 8-bit VESA
    CopyFrameBanked,   // 2: 15-bit VESA
    CopyFrameBanked,   // 3: 16-bit VESA
    CopyFrameBanked,   // 4: 24-bit VESA
};

const FrameCopier rect_copiers[5] = {
    CopyRectVga,      // 0: mode 13h
    CopyRectBanked,   // 1: 8-bit VESA
    CopyRectBanked,   // 2: 15-bit VESA
    CopyRectBanked,   // 3: 16-bit VESA
    CopyRectBanked,   // 4: 24-bit VESA
};

namespace {

constexpr uint32_t kWindow = kVesaWindowSize;   // 64 KB at A000

// The part of the surface a rectangle copy sends: the rectangle clipped to
// the screen, its left edge rounded down and its right edge rounded up to
// a multiple of 4 (the copies move 32-bit words), then kept on the screen.
// Rounding the right edge rather than the width keeps every pixel of a
// rectangle whose left edge is not on a multiple of 4.
struct CopySpan {
  uint32_t start;   // byte offset of the first row's first byte
  uint32_t row;     // bytes per row
  uint32_t rows;
};

bool copy_span(const DisplaySurface* s, CopySpan* span) {
  const int32_t width = s->width, height = s->height;
  if (width <= 0 || height <= 0 || s->rect_w <= 0 || s->rect_h <= 0) return false;
  int32_t x0 = s->rect_x, y0 = s->rect_y;
  int32_t x1 = x0 + s->rect_w, y1 = y0 + s->rect_h;
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > width) x1 = width;
  if (y1 > height) y1 = height;
  if (x1 <= x0 || y1 <= y0) return false;
  x0 &= ~3;
  x1 = (x1 + 3) & ~3;
  if (x1 > width) x1 = width;
  span->start = uint32_t(width) * uint32_t(y0) + uint32_t(x0);
  span->row = uint32_t(x1 - x0);
  span->rows = uint32_t(y1 - y0);
  return true;
}

// The banked window: where it looks now and how it moves.
// A window position the card refuses (past its memory) stops the copy
// rather than writing the rest over the last bank.
struct BankCursor {
  uint16_t position = 0;
  uint8_t* window = nullptr;
  bool ok = true;
  void set(uint16_t p) {
    position = p;
    ok = ok && SetVesaWindow(position) == kVesaOk;
    window = VesaWindow(vesa_window);
  }
  void next() { set(uint16_t(position + bank_step)); }
};

}   // namespace

void CopyFrameVga(const DisplaySurface* s) {
  uint32_t bytes = uint32_t(s->width) * uint32_t(s->height) & ~3u;
  if (bytes > kWindow) bytes = kWindow;   // mode 13h shows one 64 KB window
  std::memcpy(VideoMemory(), s->buffer, bytes);
}

void CopyClearFrameVga(const DisplaySurface* s) {
  CopyFrameVga(s);
  uint32_t bytes = uint32_t(s->width) * uint32_t(s->height) & ~3u;
  if (bytes > kWindow) bytes = kWindow;
  std::memset(s->buffer, 0, bytes);
}

void CopyRectVga(const DisplaySurface* s) {
  CopySpan span;
  if (!copy_span(s, &span)) return;
  const uint32_t width = uint32_t(s->width);
  uint8_t* video = VideoMemory();
  if (span.row == width) {
    uint32_t bytes = width * span.rows;
    if (span.start + bytes > kWindow) bytes = span.start < kWindow ? kWindow - span.start : 0;
    std::memcpy(video + span.start, s->buffer + span.start, bytes);
    return;
  }
  uint32_t offset = span.start;
  for (uint32_t r = 0; r < span.rows && offset + span.row <= kWindow; ++r, offset += width)
    std::memcpy(video + offset, s->buffer + offset, span.row);
}

void CopyFrameBanked(const DisplaySurface* s) {
  const uint32_t size = uint32_t(s->width) * uint32_t(s->height) * uint32_t(bytes_per_pixel);
  const uint8_t* src = s->buffer;
  BankCursor bank;
  bank.set(0);
  for (uint32_t block = 0; block < size / kWindow && bank.ok; ++block) {
    std::memcpy(bank.window, src, kWindow);
    src += kWindow;
    bank.next();
  }
  if (bank.ok) std::memcpy(bank.window, src, (size % kWindow) & ~3u);
}

void CopyRectBanked(const DisplaySurface* s) {
  CopySpan span;
  if (!copy_span(s, &span)) return;
  const uint32_t width = uint32_t(s->width);
  const uint8_t* src = s->buffer + span.start;
  BankCursor bank;
  bank.set(uint16_t((span.start / kWindow) * uint32_t(bank_step)));
  uint32_t dest = span.start % kWindow;

  if (span.row == width) {
    // One block: up to the end of the first window, whole windows, the rest.
    uint32_t total = width * span.rows;
    uint32_t first = kWindow - dest;
    if (first > total) first = total;
    if (!bank.ok) return;
    std::memcpy(bank.window + dest, src, first);
    src += first;
    total -= first;
    bank.next();
    for (; total >= kWindow && bank.ok; total -= kWindow, src += kWindow) {
      std::memcpy(bank.window, src, kWindow);
      bank.next();
    }
    if (bank.ok) std::memcpy(bank.window, src, total);
    return;
  }

  // Narrower rows: each row from its own place, the window moved on when a
  // row starts past it or runs over its end.
  uint32_t base = span.start - dest;   // linear start of the window
  for (uint32_t r = 0; r < span.rows && bank.ok; ++r, src += width) {
    const uint32_t linear = span.start + r * width;
    if (linear - base >= kWindow) {
      base += kWindow;
      bank.next();
      if (!bank.ok) break;
    }
    dest = linear - base;
    if (dest + span.row <= kWindow) {
      std::memcpy(bank.window + dest, src, span.row);
      continue;
    }
    const uint32_t fits = kWindow - dest;
    std::memcpy(bank.window + dest, src, fits);
    base += kWindow;
    bank.next();
    if (bank.ok) std::memcpy(bank.window, src + fits, span.row - fits);
  }
}
