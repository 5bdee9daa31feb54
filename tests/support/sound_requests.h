// Reading the sound-effect manager's request history in tests.
#pragma once
#include <vector>

#include "kernel/world/sound_effects.h"

// The requests of one kind still in the history, oldest first.
std::vector<SoundRequest> SoundRequests(SoundRequestKind kind);
// Forgets the history (the slots are left alone).
void ClearSoundRequests();
