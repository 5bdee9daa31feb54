// The object-type table's set-up: every object id's routines (initialise,
// control, floor, ceiling, draw, collision) from the objects, the world's
// collision routines and the renderer's drawers. The table itself is the
// world's (kernel/world/object_types.h).
#pragma once
#include <cstdint>

// Defaults for every entry, then the installed rows of creatures, traps and
// other objects. Keeps the model fields and the loaded bit that the level
// loader set.
void SetupObjectTypes();
void SetupCreatureTypes();
void SetupTrapTypes();
void SetupOtherObjectTypes();

// True when items of `object` need no model of their own: sprites and the
// invisible helper objects that only run a routine.
bool ObjectNeedsNoModel(int32_t object);

void ObjectTypesToProgramStart();   // program-start values (an empty table)
