// The movie's own display: a 640x480 VESA mode with 15- or 16-bit pixels
// (0x110 preferred, 0x111 second), written through a 64 KB bank window, and
// the two VGA modes the player also knows (0x13 and the unchained 320x240,
// which the game never asks for).
#pragma once
#include <cstdint>

#include "movie/rpl_error.h"

constexpr int32_t kVesaMode555 = 0x110;
constexpr int32_t kVesaMode565 = 0x111;
constexpr int32_t kModeUnchained = -1;
constexpr uint8_t kDisplayVesa = 1, kDisplayMode13 = 2, kDisplayUnchained = 3;

struct MovieDisplay {
  int32_t width = 0;
  int32_t height = 0;
  uint8_t* screen_pointer = nullptr;   // the CPU's view of the chosen window
  int32_t window_size = 0;             // bytes
  int32_t granularity = 0;             // bytes
  int32_t image_pages = 0;
  int32_t pixel_class = 0;   // 1: 8 bits, 2: 15 or 16 bits
  int32_t bytes_per_pixel = 0;
  int32_t bytes_per_line = 0;
  int32_t page_size = 0;
  int32_t window_flag = 0;   // 1: window A moves, 0: window B
  uint8_t display_kind = 0;
  int32_t spare[2] = {0, 0};
  int32_t bits_per_pixel = 0;   // 15 or 16 in the VESA modes
};

extern MovieDisplay rpl_display;
void MovieDisplayToProgramStart();

RplError RplOpenDisplay();
RplError RplCloseDisplay();
// 1 when the mode is set and the record filled (and copied to *display), 0 otherwise.
int32_t RplSetDisplayMode(MovieDisplay* display, int32_t mode);
void RplRestoreDisplayMode();
void RplClearPage(int32_t page, uint8_t value);
// 0 when no mode is set.
int32_t RplSetBank(int32_t bank);
int32_t RplSetDisplayStart(int32_t page);
// Copies a 16-bit frame of an own frame buffer onto a page (scale 0 normal,
// 1 double on every second line, 2 double).
void RplBlitFrame(int32_t page, const uint16_t* frame, int32_t width, int32_t height, int32_t x, int32_t y,
                  int32_t scale);
