// Seed levels for fuzz_level, written by the test level writer.
#include "fuzz/seeds.h"
#include "tests/support/level_writer.h"

using namespace level_writer;

static KelvSeedWriter level_seeds(
    "fuzz_level", +[] {
      KelvSeedList seeds;
      LevelPlan small = SmallLevel();
      // No texture pages, which the software-only run of fuzz_level accepts, so a small seed still
      // reaches every section.
      small.texture_pages = 0;
      seeds.push_back(WriteLevel(small));

      LevelPlan rich = RichLevel();
      rich.texture_pages = 0;
      // The texture lists are emptied as well, to match zero pages.
      rich.object_textures.clear();
      rich.sprite_textures.clear();
      rich.sprite_sequences.clear();
      rich.texture_anims.clear();
      rich.items.erase(rich.items.begin() + 3);   // the sprite pickup
      seeds.push_back(WriteLevel(rich));

      LevelPlan paged = RichLevel();
      // The third seed keeps the rich level's textures on a single page, with every object texture
      // set to page 0.
      paged.texture_pages = 1;
      for (auto& t : paged.object_textures) t.page = 0;
      seeds.push_back(WriteLevel(paged));
      return seeds;
    });
