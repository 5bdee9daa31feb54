// The flip map (rooms swapped with their flipped forms) and the music
// triggers.
#pragma once
#include <cstdint>

#include "kernel/world/floor_data.h"

extern int16_t end_music_frames;   // frames on the already-played trigger of track 50

// Swaps every room that has a flipped form with it; items and effects stay
// listed under their room numbers.
void ToggleFlipRooms();
// Floor heights that movable blocks add to the sectors under them: taken off
// before a room is swapped out and put back in the form swapped in.
void ClearRoomBlockFloors(int16_t room);
void RestoreRoomBlockFloors(int16_t room);

// The per-track rules of the music triggers, then ApplyMusicTrigger.
void MusicTriggerFilter(int32_t track, uint16_t trigger_word, int32_t condition);
// Code bits of the track's trigger; starts or stops the music by them.
void ApplyMusicTrigger(int32_t track, uint16_t trigger_word, int32_t condition);

void FlipMapToProgramStart();   // program-start values of the flip and music globals
