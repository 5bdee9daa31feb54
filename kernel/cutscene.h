// Cut-scene playback.
#pragma once
#include <cstdint>

int32_t PlayCutScene(int32_t level);

// Routines of the cut-scene actors (objects 77-80).
void CutSceneActorSetsOrigin(int16_t item_number);
void CutSceneActorInit(int16_t item_number);
void CutSceneActorAtOrigin(int16_t item_number);
void CutSceneActorAnimate(int16_t item_number);

// The recorded camera inside a normal level (camera type 4): one frame of it.
void CutSceneCameraInLevel();
