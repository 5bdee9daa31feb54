// Writer-made cut-scene levels: a room with a textured floor placed around
// the scene's origin, its flipped form, the actors (objects 77-80) with
// animated models, and the recorded camera keys.
#pragma once
#include <cstdint>
#include <vector>

#include "kernel/world/level.h"
#include "tests/support/level_writer.h"

namespace cutscene_kit {

constexpr int32_t kActorFrames = 4;   // key frames of every actor's animation
constexpr int32_t kFloorY = 0;        // the room's floor height
// Where actor 77 (the origin) stands in scenes whose origin it gives.
constexpr int32_t kActorX = 5 * 1024 + 512, kActorZ = 5 * 1024 + 512;
constexpr int16_t kOriginActorItem = 0;

// `count` camera keys: the eye circles a point in front of the origin, moving
// and rolling a little each frame, with a field of view of 80 degrees.
std::vector<CutSceneFrame> CircleKeys(int32_t count);

// A cut-scene level: room 0 of 10 x 10 sectors around the origin (x, z), a
// textured floor and room 1 as its flipped form; actor 77 at the origin, 78
// and 80 beside it, each a model of `kActorFrames` frames; object 1 gets a
// model too, so that scenes 17 and 19 swap two of its meshes with actor 77.
level_writer::LevelPlan CutSceneLevel(int32_t origin_x, int32_t origin_z, std::vector<CutSceneFrame> keys);

// An actor item of object 77-80 (with its model, when the level has none yet).
int16_t AddActor(level_writer::LevelPlan& plan, int16_t object, int16_t room, int32_t x, int32_t y, int32_t z);

}   // namespace cutscene_kit
