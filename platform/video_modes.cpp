/*
 * Sets the display mode for a surface and keeps its frame buffer large enough. It uses a fixed
 * table of VESA modes and falls back to BIOS mode 13h when no mode fits. ScanVesaModes marks the
 * rows the card can describe. SetScreenMode then searches the group that the surface's copy_kind
 * names, sets the chosen mode through SetVesaMode (controller check, mode info, window choice,
 * read-back), resizes and clears the buffer, and moves copy_kind on to a banked copier index.
 * ShowScreen and ShowScreenRect dispatch display_surface through the copier tables by copy_kind,
 * and the banked copies rely on bank_step, vesa_window and vesa_mode_info as the last VESA set
 * left them.
 */
#include <cstdlib>
#include <cstring>

#include "platform/machine/machine.h"
#include "platform/machine/video.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "platform/video.h"

// clang-format off
VideoMode video_modes[kVideoModeRows] = {
    // mode   width height bytes unused available
    // group 0: 8 bits a pixel
    {0x100,  640,  400, 1, 0, 0},
    {0x101,  640,  480, 1, 0, 0},
    {0x103,  800,  600, 1, 0, 0},
    {0x105, 1024,  768, 1, 0, 0},
    {0x107, 1280, 1024, 1, 0, 0},
    {0, 0, 0, 0, 0, 0},
    // group 1: 15 bits
    {0x10D,  320,  200, 2, 0, 0},
    {0x110,  640,  480, 2, 0, 0},
    {0x113,  800,  600, 2, 0, 0},
    {0x116, 1024,  768, 2, 0, 0},
    {0x119, 1280, 1024, 2, 0, 0},
    {0, 0, 0, 0, 0, 0},
    // group 2: 16 bits
    {0x10E,  320,  200, 2, 0, 0},
    {0x111,  640,  480, 2, 0, 0},
    {0x114,  800,  600, 2, 0, 0},
    {0x117, 1024,  768, 2, 0, 0},
    {0x11A, 1280, 1024, 2, 0, 0},
    {0, 0, 0, 0, 0, 0},
    // group 3: 24 bits
    {0x10F,  320,  200, 3, 0, 0},
    {0x112,  640,  480, 3, 0, 0},
    {0x115,  800,  600, 3, 0, 0},
    {0x118, 1024,  768, 3, 0, 0},
    {0x11B, 1280, 1024, 3, 0, 0},
    {0, 0, 0, 0, 0, 0},
    // end of the table
    {0, 0, 0, 0, 0, 0},
};
// clang-format on

int32_t bytes_per_pixel = 1;
int16_t bank_step = 1;
uint8_t vesa_window = 0;
uint8_t vesa_info[64] = {};
VesaModeInfo vesa_mode_info;
uint32_t screen_buffer_size = 0;

namespace {

constexpr int kScannedRows = 24;   // the final empty row is never a mode
// SetScreenMode's search never goes past this row, whichever group it starts in.
constexpr int kLastSearchedRow = 18;
constexpr uint8_t kBiosMode13h = 0x13;

// The buffer whose size screen_buffer_size tells.
uint8_t* sized_buffer = nullptr;

bool has_vesa_signature() { return std::memcmp(vesa_info, "VESA", 4) == 0; }

// The card lists a mode when it can describe it.
bool mode_listed(uint16_t mode) {
  VesaModeInfo info;
  return VesaGetModeInfo(mode, &info) == kVesaOk;
}

// The banked copies step the window by 64 KB, so the granularity must
// divide 64 KB; and one of the two windows must take writes.
bool mode_usable(const VesaModeInfo& info) {
  const uint16_t g = info.granularity_kb;
  // Granularity 4 KB passes (64 % 4 == 0, bank_step 16), while 24 KB fails. In the window
  // attributes, bit 0 (window exists) and bit 2 (writable) must both be set.
  if (g == 0 || g > 64 || (64 % g) != 0) return false;
  return (info.window_a_attributes & 5) == 5 || (info.window_b_attributes & 5) == 5;
}

// Overwrites the surface size and copy kind, so the buffer sizing in SetScreenMode afterwards
// works from 320x200 at 8 bits.
void fall_back_to_13h(DisplaySurface* surface) {
  SetBiosVideoMode(kBiosMode13h);
  surface->width = 320;
  surface->height = 200;
  surface->copy_kind = 0;
}

void clear_buffer(const DisplaySurface* surface) {
  if (surface == nullptr || surface->buffer == nullptr) return;
  // Negative sizes count as 0, and the byte count is rounded down to a multiple of 4 (a 321x1
  // 8-bit screen clears 320 bytes).
  uint32_t bytes = uint32_t(surface->width > 0 ? surface->width : 0) *
                   uint32_t(surface->height > 0 ? surface->height : 0) * uint32_t(bytes_per_pixel);
  bytes &= ~3u;
  // A buffer not allocated by SetScreenMode is taken to hold kScreenBufferMinimum bytes.
  const uint32_t size = surface->buffer == sized_buffer ? screen_buffer_size : kScreenBufferMinimum;
  std::memset(surface->buffer, 0, bytes < size ? bytes : size);
}

}   // namespace

void VideoModesToProgramStart() {
  // Only the availability flags are reset; the mode numbers and sizes of the table stay.
  for (auto& row : video_modes) row.available = 0;
  bytes_per_pixel = 1;
  bank_step = 1;
  vesa_window = 0;
  std::memset(vesa_info, 0, sizeof vesa_info);
  vesa_mode_info = VesaModeInfo{};
  screen_buffer_size = 0;
  sized_buffer = nullptr;
}

uint16_t GetVesaInfo() {
  // Cleared first, so a failed check leaves no signature for has_vesa_signature to find.
  std::memset(vesa_info, 0, sizeof vesa_info);
  if (!VesaPresent()) return kVesaFailed;
  std::memcpy(vesa_info, "VESA", 4);
  vesa_info[4] = 0x02;   // version 1.2
  vesa_info[5] = 0x01;
  return kVesaOk;
}

// Fills vesa_mode_info, which SetVesaMode and SetScreenMode read right after.
uint16_t GetVesaModeInfo(uint16_t mode) { return VesaGetModeInfo(mode, &vesa_mode_info); }

uint16_t SelectVesaMode(uint16_t mode) {
  const uint16_t status = VesaSetMode(mode);
  // Bit 15 of the mode read back is masked off, so 0x8101 matches mode 0x101.
  if (status != kVesaOk) return status;
  // The mode counts as set only when the card reads it back.
  return (VesaGetMode() & 0x7FFF) == mode ? kVesaOk : kVesaFailed;
}

// Writes through the window SetVesaMode picked; bank_step positions move it by 64 KB.
uint16_t SetVesaWindow(uint16_t position) { return VesaSetBank(vesa_window, position); }

uint16_t SetVesaMode(uint16_t mode) {
  // Returning 0 is not kVesaOk, so SetScreenMode takes it as a failure and falls back.
  if (GetVesaInfo() != kVesaOk || !has_vesa_signature() || !mode_listed(mode)) return 0;
  if (GetVesaModeInfo(mode) != kVesaOk || !mode_usable(vesa_mode_info)) return 0;
  // Window A unless the card only writes through window B.
  vesa_window = (vesa_mode_info.window_a_attributes & 5) == 5 ? 0 : 1;
  return SelectVesaMode(mode);
}

void ScanVesaModes() {
  // Without a controller no row is marked, so every width over 320 falls back to 13h.
  if (GetVesaInfo() != kVesaOk || !has_vesa_signature()) return;
  for (int row = 0; row < kScannedRows; ++row)
    if (video_modes[row].mode != 0 && mode_listed(uint16_t(video_modes[row].mode))) video_modes[row].available = 1;
}

int32_t SetScreenMode(DisplaySurface* surface) {
  // Reset so that the 13h and fallback paths size the buffer at one byte a pixel.
  bytes_per_pixel = 1;
  int32_t fell_back = 0;
  bool vesa = false;
  // Mode 13h for narrow screens leaves the size and copy_kind alone and is not counted as a
  // fallback.
  if (surface->width <= 320) {
    SetBiosVideoMode(kBiosMode13h);
  } else {
    // On entry copy_kind names the group (0 for 8 bits up to 3 for 24 bits); any other value skips
    // the search.
    const int32_t group = surface->copy_kind;
    const VideoMode* chosen = nullptr;
    if (group >= 0 && group < 4) {
      // The walk stops at the group's empty row or at kLastSearchedRow. For group 0 at 800x600 it
      // checks rows 0, 1 and 2 and takes 0x103 if it is available.
      for (int row = group * kVideoModesPerGroup; row <= kLastSearchedRow && video_modes[row].width != 0; ++row) {
        const VideoMode& m = video_modes[row];
        if (m.width == surface->width && m.height == surface->height && m.available) {
          chosen = &m;
          break;
        }
      }
    }
    if (chosen == nullptr || SetVesaMode(uint16_t(chosen->mode)) != kVesaOk) {
      fall_back_to_13h(surface);
      fell_back = 1;
    } else {
      vesa = true;
      bytes_per_pixel = chosen->bytes_per_pixel;
      // mode_usable has ruled out a zero granularity; 64 KB windows give a step of 1.
      bank_step = int16_t(64 / vesa_mode_info.granularity_kb);
    }
  }

  // For 800x600 at 8 bits this is 480000 bytes, above the 307200 minimum, so that size is
  // allocated.
  const uint32_t needed = uint32_t(surface->width) * uint32_t(surface->height) * uint32_t(bytes_per_pixel);
  const uint32_t have = surface->buffer == nullptr        ? 0
                        : surface->buffer == sized_buffer ? screen_buffer_size
                                                          : kScreenBufferMinimum;
  // A screen larger than 640x480 gets a buffer of its own size.
  if (surface->buffer == nullptr || have < needed) {
    // The old contents are discarded, and calloc returns the new buffer already zeroed.
    std::free(surface->buffer);
    const uint32_t size = needed > kScreenBufferMinimum ? needed : kScreenBufferMinimum;
    surface->buffer = static_cast<uint8_t*>(std::calloc(size, 1));
    if (surface->buffer == nullptr) OutOfMemoryFatal();
    sized_buffer = surface->buffer;
    screen_buffer_size = size;
  }
  clear_buffer(surface);

  // Group 0..3 becomes banked copier 1..4; the 13h paths keep copier 0.
  if (vesa) surface->copy_kind = int16_t(surface->copy_kind + 1);
  if ((platform_flags & kPlatformNoMouse) == 0) {
    InitMouse();
    ReadMouse();
  }
  // The rectangle is reset to the whole screen, so ShowScreenRect copies everything until a caller
  // narrows it.
  surface->rect_x = 0;
  surface->rect_y = 0;
  surface->rect_w = surface->width;
  surface->rect_h = surface->height;
  return fell_back;
}

void ClearScreenBuffer() { clear_buffer(display_surface); }

void ClearScreenRect() {
  const DisplaySurface* s = display_surface;
  if (s == nullptr || s->buffer == nullptr || s->width <= 0 || s->height <= 0) return;
  // The rectangle is clipped to the screen: rect_x -10, width 50 on a 320 screen gives x0 0 and x1
  // 40.
  const int32_t x0 = s->rect_x < 0 ? 0 : s->rect_x;
  const int32_t y0 = s->rect_y < 0 ? 0 : s->rect_y;
  const int32_t x1 = s->rect_x + s->rect_w > s->width ? s->width : s->rect_x + s->rect_w;
  const int32_t y1 = s->rect_y + s->rect_h > s->height ? s->height : s->rect_y + s->rect_h;
  if (x1 <= x0 || y1 <= y0) return;
  for (int32_t y = y0; y < y1; ++y)
    std::memset(s->buffer + size_t(y) * size_t(s->width) + size_t(x0), 0, size_t(x1 - x0));
}

void ShowScreen() {
  const DisplaySurface* s = display_surface;
  // A copy kind outside 0..4 would index past the five-entry tables, so nothing is shown.
  if (s == nullptr || s->buffer == nullptr || s->copy_kind < 0 || s->copy_kind > 4) return;
  frame_copiers[s->copy_kind](s);
  MachineFrameShown();
}

void ShowScreenRect() {
  const DisplaySurface* s = display_surface;
  if (s == nullptr || s->buffer == nullptr || s->copy_kind < 0 || s->copy_kind > 4) return;
  rect_copiers[s->copy_kind](s);
  MachineFrameShown();
}
