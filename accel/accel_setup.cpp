// The accelerator's start-up and shutdown, its palette with the chroma key,
// the monitor switch, the menu backgrounds and the gamma fade.
#include <cstring>
#include <vector>

#include "accel/accel.h"
#include "accel/accel_textures.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/level.h"
#include "kernel/world/settings.h"
#include "kernel/world/system.h"
#include "platform/machine/board.h"
#include "platform/machine/machine.h"
#include "platform/palette.h"
#include "platform/platform.h"

// AccelInit and AccelToProgramStart set every slot to -1. picture_texture allocates a grab or
// picture slot only while it is still -1, so later grabs and uploads reuse the same handle.
int32_t accel_texture_handles[kAccelSlotCount];
int32_t accel_page_count = 0;
// A value of -1 makes the next select_page call BoardTextureSource. Each routine here that binds
// or downloads a texture itself sets or resets this value.
int32_t accel_current_texture = -1;
uint32_t accel_palette[256];
// Set by whichever of AccelGrabScreen or AccelUploadPicture filled its slots last;
// AccelDrawBackground draws the grab for 0 and the six tiles for 1.
int32_t accel_background_kind = 0;

namespace {

constexpr uint32_t kHalfBlack = 0x7F000000u;   // black, alpha 127: half transparent
// AccelFadeOut steps the gamma down from this value 20 times by kFadeGammaStep, so the last value
// it sets is 1.5 - 19 x 0.075 = 0.075.
constexpr float kShownGamma = 1.5f;
constexpr int32_t kFadeSteps = 20;
constexpr float kFadeGammaStep = 0.075f;
constexpr int32_t kGrabColumns = 213, kGrabRows = 240;

void clear_handles() {
  for (int32_t& h : accel_texture_handles) h = -1;
}

// Allocates a picture texture in `slot` when it holds none yet.
int32_t picture_texture(int32_t slot, int32_t format, int32_t width) {
  // The width is used only when the slot is first allocated; a failed allocation ends the program.
  if (accel_texture_handles[slot] < 0) {
    accel_texture_handles[slot] = BoardTextureAlloc(format, width, 256, false);
    if (accel_texture_handles[slot] < 0) S_ExitWithMessage("ERROR: Failed to download texture to 3Dfx board");
  }
  return accel_texture_handles[slot];
}

void wait_next_tick() {
  const int32_t start = tick_count;
  while (tick_count == start) MachineIdle();
}

}   // namespace

void AccelToProgramStart() {
  accel_enabled = 0;
  accel_detail_loaded = 0;
  clear_handles();
  accel_page_count = 0;
  accel_current_texture = -1;
  std::memset(accel_palette, 0, sizeof accel_palette);
  accel_palette[0] = kAccelChromaKey;
  accel_background_kind = 0;
  // The board is closed after the layer's state has been reset. The palette ends up all zero
  // except entry 0, which holds the key.
  BoardClose();
}

int32_t AccelInit() {
  accel_enabled = 0;
  // When no board opens, nothing on the board is touched and the function answers 0.
  if (!BoardOpen()) return 0;
  BoardDepthWriteMask(true);
  BoardConstantColour(kHalfBlack);
  clear_handles();
  BoardChromaKey(true, kAccelChromaKey);
  BoardPassThrough(true);   // the VGA picture stays until AccelShowOutput
  // accel_enabled is raised only after the depth mask, constant colour, key and pass-through are
  // set.
  accel_enabled = 1;
  screen_mode_setting = 1;
  display_high_res = 1;
  return 1;
}

[[noreturn]] void AccelErrorHandler(const char* message) { S_ExitWithMessage(message); }

void AccelShowOutput() {
  // A cleared frame is swapped in before pass-through ends, so the monitor never shows a stale
  // buffer. The swap also waits out its two-tick pacing.
  BoardClear(0, 0, 0xFFFF);
  AccelSwapBuffers();
  BoardPassThrough(false);
  BoardGamma(kShownGamma);
}

void AccelShowVga() { BoardPassThrough(true); }

void AccelShutdown() {
  if (accel_enabled) {
    BoardPassThrough(true);
    BoardClose();
  }
  accel_enabled = 0;
}

void AccelLoadPalette() {
  // Entry 0 is the key whatever level_palette holds. The 6-bit channels land in the top bits of
  // each byte, so 63, 0, 0 gives 0xFC0000.
  accel_palette[0] = kAccelChromaKey;
  for (int32_t i = 1; i < 256; ++i) {
    const uint8_t* c = &level_palette[i * 3];
    accel_palette[i] = (uint32_t(c[0] & 63) << 18) | (uint32_t(c[1] & 63) << 10) | (uint32_t(c[2] & 63) << 2);
  }
  BoardPaletteDownload(accel_palette);
}

void AccelSetDepthBias(int32_t bias) { BoardDepthBias(bias); }

void AccelGrabScreen() {
  if (!BoardIsOpen()) return;
  // When BoardReadFront fails, the zeroed buffer is still downloaded, and the grab shows black.
  std::vector<uint16_t> grab(256 * 256, 0);
  const int32_t handle = picture_texture(kAccelGrabSlot, kBoardTextureRgb565, 256);
  std::vector<uint32_t> front(size_t(kBoardWidth) * kBoardHeight);
  if (BoardReadFront(front.data())) {
    // Every third pixel of every second line: 640x480 into 213x240.
    for (int32_t r = 0; r < kGrabRows; ++r)
      for (int32_t c = 0; c < kGrabColumns; ++c) {
        // Red bits 23-19, green bits 15-10 and blue bits 7-3 of the 0x00RRGGBB pixel become one
        // RGB565 texel.
        const uint32_t p = front[size_t(1 + 2 * r) * kBoardWidth + size_t(2 + 3 * c)];
        grab[size_t(r) * 256 + size_t(c)] = uint16_t(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
      }
  }
  BoardTextureDownload(handle, 0, grab.data());
  accel_current_texture = -1;
  accel_background_kind = 0;
}

void AccelUploadPicture() {
  if (!BoardIsOpen()) return;
  struct Tile {
    int32_t x, y, width, rows;
  };
  // Two 256-wide columns and one 128-wide column, over rows of 256 and 224 lines, cover 640x480.
  static constexpr Tile kTiles[6] = {{0, 0, 256, 256},     {256, 0, 256, 256}, {0, 256, 256, 224},
                                     {256, 256, 256, 224}, {512, 0, 128, 256}, {512, 256, 128, 224}};
  std::vector<uint8_t> tile(256 * 256);
  const uint8_t* screen = game_surface.buffer;
  // Any other buffer leaves every tile at index 0, the palette's key entry.
  const bool whole = screen != nullptr && game_surface.width == 640 && game_surface.height == 480;
  for (int32_t i = 0; i < 6; ++i) {
    const Tile& t = kTiles[i];
    const int32_t handle = picture_texture(kAccelPictureSlot + i, kBoardTexturePalettised, t.width);
    // The tile is cleared each time because the 128-wide and 224-row tiles use only part of the
    // buffer.
    std::fill(tile.begin(), tile.end(), uint8_t(0));
    if (whole)
      for (int32_t r = 0; r < t.rows; ++r)
        std::memcpy(&tile[size_t(r) * size_t(t.width)], screen + size_t(t.y + r) * 640 + size_t(t.x), size_t(t.width));
    BoardTextureDownload(handle, 0, tile.data());
  }
  accel_current_texture = -1;
  accel_background_kind = 1;
}

namespace {

// The corners carry s and t in texels, from 0 to s1 and t1, at a fixed depth of 200 (oow 81.92).
// The slot is bound directly and recorded as the current texture.
void textured_rect(int32_t slot, float x1, float y1, float x2, float y2, float s1, float t1, float brightness) {
  constexpr float kDepth = 200.0f;
  const float oow = 16384.0f / kDepth;
  const BoardVertex v[4] = {{x1, y1, brightness, brightness, brightness, oow, 0.0f, 0.0f},
                            {x2, y1, brightness, brightness, brightness, oow, s1 * oow, 0.0f},
                            {x2, y2, brightness, brightness, brightness, oow, s1 * oow, t1 * oow},
                            {x1, y2, brightness, brightness, brightness, oow, 0.0f, t1 * oow}};
  BoardTextureSource(accel_texture_handles[slot]);
  accel_current_texture = slot;
  BoardDrawPolygon(v, 4);
}

}   // namespace

void AccelDrawBackground(int32_t darkness) {
  BoardColourCombine(kBoardCombineTextureIterated);
  // The background writes no depth, so everything drawn after it still shows over it.
  BoardDepthWriteMask(false);
  if (accel_background_kind == 1) {
    struct Tile {
      float x1, y1, x2, y2, s, t;
    };
    // s and t are each tile's last texel: 255, 127 or 223. Slots without a handle are skipped.
    static constexpr Tile kTiles[6] = {{0, 0, 256, 256, 255, 255},   {256, 0, 512, 256, 255, 255},
                                       {0, 256, 256, 480, 255, 223}, {256, 256, 512, 480, 255, 223},
                                       {512, 0, 640, 256, 127, 255}, {512, 256, 640, 480, 127, 223}};
    for (int32_t i = 0; i < 6; ++i)
      if (accel_texture_handles[kAccelPictureSlot + i] >= 0)
        textured_rect(kAccelPictureSlot + i, kTiles[i].x1, kTiles[i].y1, kTiles[i].x2, kTiles[i].y2, kTiles[i].s,
                      kTiles[i].t, 255.0f);
  } else if (accel_texture_handles[kAccelGrabSlot] >= 0) {
    // Brightness falls from 256 at darkness 0 to 0 at 8192, for example 128 at 4096; the title
    // picture ignores darkness.
    textured_rect(kAccelGrabSlot, 0, 0, 640, 480, 212, 239, float(8192 - darkness) / 32.0f);
  }
  BoardDepthWriteMask(true);
}

void AccelFadeOut() {
  float gamma = kShownGamma;
  for (int32_t i = 0; i < kFadeSteps; ++i) {
    BoardGamma(gamma);
    // Each step waits for one tick, so the fade lasts 20 ticks. The gamma stays at its last value
    // until something else sets it, as AccelShowOutput does.
    wait_next_tick();
    gamma -= kFadeGammaStep;
  }
  BoardClear(0, 0, 0xFFFF);
  AccelSwapBuffers();
}
