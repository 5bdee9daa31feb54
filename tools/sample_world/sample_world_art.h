// The sample world's look: a palette of colour ramps, the player's, the
// figures' and the kits' colours among them, brightness rows that keep
// each colour on its ramp, and one texture page of stone, brick, wood and
// water tiles with the pickups' sprites along its top.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/level_writer.h"

namespace sample_world {

// Object texture numbers of the room surfaces (and the doors' wood).
struct Surfaces {
  int16_t floor_a = 0, floor_b = 0, wall = 0, ceiling = 0, pool = 0, wood = 0;
};

// The pickups' pictures on the texture page, one 32 x 32 cell each.
enum PickupPicture : int32_t {
  kSmallMediPicture,
  kLargeMediPicture,
  kKeyPicture,
  kGemPicture,
  kShotgunPicture,
  kShellsPicture,
  kClipsPicture,
  kArtefactPicture,
  kPickupPictureCount
};

// The ramps a palette's light table keeps its colours on: each entry goes
// along one ramp, entries of one hue at steps of brightness, and every row
// shades it onto the step nearest its shaded colour, so that no row turns
// it into another hue. An entry along no ramp is shaded onto the nearest
// entry of the whole palette.
struct LightRamps {
  std::vector<std::vector<uint8_t>> steps;   // each ramp's entries
  std::array<int16_t, 256> along;            // each entry's ramp, or -1
  LightRamps() { along.fill(-1); }
};

// The brightness table from the plan's palette: row 16 keeps each colour,
// the rows before it brighten and those after it darken, each to the
// nearest step of its ramp.
void ShadeFromPalette(level_writer::LevelPlan& plan, const LightRamps& ramps);
// Sets the plan's palette and brightness table.
void PaintPalette(level_writer::LevelPlan& plan);
// Adds the object textures of the surfaces (page 0).
Surfaces AddSurfaceTextures(level_writer::LevelPlan& plan);
// Each pickup of the sample world (medi packs, key, puzzle piece, shotgun,
// shells, pistol clips, artefact) drawn as its own picture, standing on the
// floor a quarter sector wide; the overlay's pickup icons show the same.
void AddPickupSprites(level_writer::LevelPlan& plan);
// The 256 x 256 texels of the texture page.
std::vector<uint8_t> TexturePage();

}   // namespace sample_world
