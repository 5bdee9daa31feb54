// Creature slots and the path-search state of awake creatures.
#pragma once

// Takes the level's creature slots from the game pool.
void AllocateCreatureSlots();
