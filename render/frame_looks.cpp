// The water looks of the room being drawn and the animations a frame moves on.
#include "kernel/world/level.h"
#include "platform/palette.h"
#include "render/frame_present.h"
#include "render/geometry/water.h"
#include "render/texture_anim.h"

int32_t texture_anim_timer = 0;

namespace {
constexpr int32_t kTicksPerTextureStep = 10;
}   // namespace

void TextureAnimToProgramStart() { texture_anim_timer = 0; }

void S_UseWaterRoomLook(int32_t view_in_water) {
  if (view_in_water != underwater_palette_shown) {
    StartPaletteFade(1, view_in_water ? underwater_palette : level_palette);
    underwater_palette_shown = view_in_water;
  }
  water_shimmer = 1;
  water_tint = 1;
  water_ripple = view_in_water ? 0 : 1;
}

void S_UseDryRoomLook(int32_t view_in_water) {
  water_ripple = view_in_water;
  water_tint = view_in_water;
  water_shimmer = 0;
}

void S_AdvanceAnimations(int32_t ticks) {
  water_phase = (water_phase + ticks / 2) & 31;
  S_CycleAnimatedTextures(ticks);
}

void S_CycleAnimatedTextures(int32_t ticks) {
  texture_anim_timer += ticks;
  while (texture_anim_timer > kTicksPerTextureStep) {
    texture_anim_timer -= kTicksPerTextureStep;
    if (texture_anim_ranges == nullptr || texture_anim_word_count < 1) continue;
    const int32_t words = texture_anim_word_count;
    const int32_t ranges = int16_t(texture_anim_ranges[0]);
    int32_t at = 1;
    for (int32_t r = 0; r < ranges && at < words; ++r) {
      const int32_t count = int16_t(texture_anim_ranges[at]) + 1;
      const int32_t first = at + 1;
      at = first + (count > 0 ? count : 0);
      // A range that runs past the list or names a texture outside the table
      // is left alone: a damaged level must not move memory it does not own.
      if (count < 1 || at > words) break;
      bool in_table = true;
      for (int32_t i = first; i < at; ++i) in_table = in_table && texture_anim_ranges[i] < kMaxObjectTextures;
      if (!in_table) continue;
      const ObjectTexture saved = object_textures[texture_anim_ranges[first]];
      for (int32_t i = first; i + 1 < at; ++i)
        object_textures[texture_anim_ranges[i]] = object_textures[texture_anim_ranges[i + 1]];
      object_textures[texture_anim_ranges[at - 1]] = saved;
    }
  }
}
