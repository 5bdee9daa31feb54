// Video modes and frame copy: mode 13h for 320x200, a banked VESA mode for
// larger screens, and the copy of the surface's 8-bit buffer (whole, or its
// rectangle) into display memory. The palette is in platform/palette.h.
#pragma once
#include <cstdint>

#include "platform/machine/video.h"
#include "platform/palette.h"

struct DisplaySurface;

// One row of video_modes.
struct VideoMode {
  int32_t mode;   // VESA mode number, 0 in the empty rows
  int32_t width;
  int32_t height;
  int32_t bytes_per_pixel;
  int32_t unused;      // a per-mode number nothing reads
  int32_t available;   // set when the card lists the mode
};
// Four groups of six rows (8, 15, 16 and 24 bits; the sixth row of each
// empty) and a final empty row.
constexpr int kVideoModeRows = 25;
constexpr int kVideoModesPerGroup = 6;
extern VideoMode video_modes[kVideoModeRows];

extern int32_t bytes_per_pixel;       // 1 after every mode set of the game
extern int16_t bank_step;             // window positions that move the window by 64 KB
extern uint8_t vesa_window;           // the window the banked copies write through (A = 0)
extern uint8_t vesa_info[64];         // the start of the controller information
extern VesaModeInfo vesa_mode_info;   // the mode information of the last mode set

// The frame buffer is never smaller than a 640x480 screen.
constexpr uint32_t kScreenBufferMinimum = 640u * 480u;
extern uint32_t screen_buffer_size;   // bytes allocated for display_surface's buffer

constexpr int16_t kCopyVga = 0, kCopyBanked = 1;

void ScanVesaModes();
// Sets the mode for the surface's size; 1 when it fell back to mode 13h at
// 320x200. Callers put 0 (8-bit) in the surface's copy_kind first.
int32_t SetScreenMode(DisplaySurface* surface);
void ShowScreen();       // the whole buffer of display_surface
void ShowScreenRect();   // the surface's rectangle
void ClearScreenBuffer();
// Zeroes the rectangle of display_surface's buffer (clipped to the screen).
// Nothing calls it.
void ClearScreenRect();

// VESA BIOS wrappers; each returns the BIOS status word (0x4F = success).
uint16_t GetVesaInfo();
uint16_t GetVesaModeInfo(uint16_t mode);
uint16_t SelectVesaMode(uint16_t mode);
uint16_t SetVesaWindow(uint16_t position);
// Checks the controller and the mode, then selects it; the status of the
// selection, or 0 when the mode cannot be used.
uint16_t SetVesaMode(uint16_t mode);

// The copiers, by copy kind (0 VGA, 1-4 banked).
using FrameCopier = void (*)(const DisplaySurface* surface);
extern const FrameCopier frame_copiers[5];
extern const FrameCopier rect_copiers[5];
void CopyFrameVga(const DisplaySurface* surface);
// CopyFrameVga, then the copied bytes of the buffer are zeroed. Nothing calls it.
void CopyClearFrameVga(const DisplaySurface* surface);
void CopyRectVga(const DisplaySurface* surface);
void CopyFrameBanked(const DisplaySurface* surface);
void CopyRectBanked(const DisplaySurface* surface);

void VideoModesToProgramStart();   // program-start values of the mode and copy state
