// Cut-scene playback: the story levels 16-19 played in the engine, their
// actors (objects 77-80) playing animations while the camera follows the
// level's recorded keys placed relative to an origin and an angle; and the
// same recorded camera inside a normal level (camera type 4).
#pragma once
#include <cstdint>

#include "kernel/world/camera.h"   // cut_scene_frame, cut_scene_origin

constexpr int32_t kFirstCutSceneLevel = 16, kLastCutSceneLevel = 19;

// Cut-scene time: logic frames per 60 Hz tick (16.16), and the time owed,
// kept from one scene to the next.
constexpr int32_t cutscene_rate = 0x8000;
extern int32_t cutscene_accumulator;

// The key being shown (cut_scene_frame) and where the in-level camera's keys
// are placed (cut_scene_origin) are the camera's (kernel/world/camera.h).
// The cut-scene level being played.
extern int16_t cut_scene_level;

// Plays cut-scene level 16-19; 0x140 | level when it ran, 2 when the level
// could not be prepared.
int32_t PlayCutScene(int32_t level);
// room_list = every room that is not the flipped form of another, in order.
void CollectCutSceneRooms();
// The scene's logic for `ticks` ticks; 1 when it is over (last key shown,
// or skipped with the inventory key).
int32_t RunCutSceneFrames(int32_t ticks);
// The view from the current key of a cut-scene level (origin and angle in
// the camera record's position and target_angle).
void ApplyCutSceneFrame();

// Routines of the cut-scene actors (objects 77-80).
void CutSceneActorSetsOrigin(int16_t item_number);
void CutSceneActorInit(int16_t item_number);
void CutSceneActorAtOrigin(int16_t item_number);
void CutSceneActorAnimate(int16_t item_number);

// The recorded camera inside a normal level (camera type 4): one frame of it.
void CutSceneCameraInLevel();

void CutSceneToProgramStart();   // program-start values
