// The creature kit of the level writer: the models of the creatures as
// their control routines expect to find them in a level, and navigation
// boxes written out box by box.
//
// Each model has the meshes its touch masks and bite points name (cube
// meshes with a sphere each, all on the model's root, so every sphere
// touches what the body touches), two key frames with bounds
// (-200..200, -400..0, -300..300), and its animations at the offsets from
// the object's first animation that the routines start directly (the
// leaper's rest over frames 0-119 so that its frame 96 lies in it, its
// deaths at 20-22, the pouncer's at 9-11, ...); the table kCreatureAnims in
// creature_kit.cpp lists them with their states and frame counts. Offsets
// that no routine names hold a one-frame filler in the first state.
//
// State changes: every animation that is not a death takes any goal state
// of the model at any of its frames and goes to that state's entry
// animation (the first animation of the state); deaths hold their last
// frame. Attacks and calls are one-shots that end in the stop, walk or run
// they came from (next_frame: that animation's first frame, fixed up after
// all are laid out). The small biter's swimming death ends with a
// deactivate command.
#pragma once
#include <cstdint>
#include <vector>

#include "tests/support/level_writer.h"

namespace creature_kit {

struct KitAnim {
  int16_t offset;   // from the object's first animation
  int16_t state;
  int16_t frames;
  int16_t speed;       // units per frame
  bool death;          // holds its last frame, takes no goal state
  int16_t next = -1;   // offset of the animation it ends in; -1 loops
};

struct KitModel {
  int16_t object;
  int16_t meshes;
  std::vector<KitAnim> anims;   // by offset; gaps are fillers
};

// The kit's model of a creature object (7-14, 16-19); null for others.
const KitModel* FindModel(int16_t object);
// Adds the model of `object`; returns its first animation number.
int16_t AddCreature(level_writer::LevelPlan& plan, int16_t object);
// Adds a model laid out as the kit's own (any object); returns its first
// animation number.
int16_t AddModel(level_writer::LevelPlan& plan, const KitModel& model);
// The animation number of `offset` within object's model, once added.
int16_t AnimOf(const level_writer::LevelPlan& plan, int16_t object, int16_t offset);

// One navigation box with its neighbours (box numbers) and its zones in
// the normal and flipped maps (ground, ground2, fly).
struct BoxSpec {
  int32_t x_min, x_max, z_min, z_max;
  int16_t floor;
  std::vector<uint16_t> neighbours;
  int16_t zone[2][3];
  uint16_t bits = 0;   // 0x4000 blocked, 0x8000 blockable
};
// Replaces the plan's boxes, overlaps and zones by `specs`.
void SetBoxes(level_writer::LevelPlan& plan, const std::vector<BoxSpec>& specs);
// A box described with the same zone z in every table and map.
BoxSpec Box1(int32_t x_min, int32_t x_max, int32_t z_min, int32_t z_max, int16_t floor,
             std::vector<uint16_t> neighbours, int16_t zone = 1, uint16_t bits = 0);
// Points every sector of `room` whose floor lies inside a box at that box
// (the first box holding the sector's centre).
void AssignSectorBoxes(level_writer::LevelPlan& plan, int16_t room);

}   // namespace creature_kit
