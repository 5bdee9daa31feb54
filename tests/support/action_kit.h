// The action kit of the level writer: what a level needs, on top of the
// player kit, for Vessa to pull levers, push and pull blocks, pick things up
// and use keys and puzzle pieces.
//
// Player (object 0), by state change from standing: grip a block (anim 39
// at 2080), pick up (40 at 3420), switch on (41 at 3200), switch off (43 at
// 3241), use a key (44 at 3300), use a puzzle piece (45 at 3350); from
// treading water: the underwater pick-up (65 at 2960). Letting go of a block
// goes through a short release animation that frees the hands; a push or a
// pull ends in it too, moving her a sector (an end command of 1024 along
// her facing).
//
// Objects: lever 55 (state 1 off, 0 on; each throw an 8-frame animation
// that deactivates at its end), door 57 (state 0 closed, 1 open), push
// block 48 (state 1 at rest, 2 pushed, 3 pulled: 32 frames at 32 units a
// frame, deactivating at the end), keyholes 137-140 and puzzle holes
// 118-121 with their filled forms 122-125, and the keys (129-132) and
// puzzle pieces (110-113) to pick up, as sprites. The artefact held on its
// stand (146) and the receptacle (128) are one-frame models; the artefact to
// pick up (143) and the body object's sequences they start (the artefact
// sequence, 101 frames from 4000, and the transformation) come with the
// player kit.
#pragma once
#include <cstdint>

#include "tests/support/level_writer.h"

namespace action_kit {

constexpr int16_t kBlockMoveFrames = 32;
constexpr int16_t kBlockSpeed = 32;

// Adds the kit to a plan that already holds the player kit. Returns nothing;
// the objects' first animations are their models' own.
void AddActionKit(level_writer::LevelPlan& plan);

// The tall block (object 52), which the action kit leaves out: at rest in
// state 0 and in state 1, and a slide of kTallSlideFrames frames of
// kTallSlideSpeed units from each to the other (state 1 out, state 0 back),
// deactivating at its end.
constexpr int16_t kTallSlideFrames = 8;
constexpr int16_t kTallSlideSpeed = 128;
void AddTallBlock(level_writer::LevelPlan& plan);

}   // namespace action_kit
