// The inventory rings' items of the sample world's title level as small
// shapes of boxes a player knows at a glance: the passport a book, the
// compass a disc with its needle, the key a bar with a bow and a bit.
#pragma once

#include "tests/support/level_writer.h"

namespace sample_world {

// Gives every ring item model of `plan` (as the title kit adds them) its
// shape: the same mesh and frame counts, the meshes all one shape at rest.
void ShapeRingItems(level_writer::LevelPlan& plan);

}   // namespace sample_world
