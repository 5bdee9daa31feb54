// Level order, statistics screen and end sequence.
#pragma once
#include <cstdint>

#include "kernel/world/level_list.h"   // the levels, their titles and secrets

// Shows what follows the completed level n and returns the next request.
int32_t SequenceAfterLevel(int32_t level);
// The statistics of level n; afterwards the next level's start kit is taken
// from what the player carries.
void ShowLevelStatistics(int32_t level);
// The closing movie and the end pictures after the last level.
void ShowEndSequence();

void LevelOrderToProgramStart();
