// The inventory rings' items of the sample world as small shapes of boxes a
// player knows at a glance: the passport a book that opens on its pages,
// the compass a disc with its needle, the key a bar with a bow and a bit,
// the guns, the boxes of rounds, the medi packs, the puzzle piece and the
// artefact.
#pragma once

#include "tests/support/level_writer.h"

namespace sample_world {

// Gives every ring item model of `plan` (as the title kit adds them) its
// shape: the same mesh and frame counts, the meshes all one shape at rest.
void ShapeRingItems(level_writer::LevelPlan& plan);
// Adds, in the levels' palette, the ring item models of everything a player
// can hold or use in a level (the guns, their rounds, the medi packs, the
// key, the puzzle piece and the artefact) and of the compass, the passport
// and the option items.
void AddRingItems(level_writer::LevelPlan& plan);

}   // namespace sample_world
