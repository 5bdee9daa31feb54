// The sample world: a small game data folder of our own, made in code, so
// that the game runs and can be tried on a machine without the game's data.
// Everything in it is deterministic: the same program writes the same bytes.
//
//   data/ostrelpc.pcx, data/titleh.pcx   start-up and title pictures
//   data/title.qlv                       the title level (font, ring items)
//   data/gym.qlv                         the training level (one hall)
//   data/level1.qlv                      level 1, with the recorded walk
//   data/level2.qlv, level3a.qlv    level 1 again: the title's idle demos
//                                        play these two, and the level after
//                                        level 1 is level 2
//   data/cut1.qlv ... cut4.qlv           a cut-scene
//   data/track02.wav                     the title music, as a CD track file
//   fmv/cafe.rpl                         the opening movie, with sound
//   hmiset.cfg                           the sound card the machine offers
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/level_writer.h"

namespace sample_world {

// The texture page of a level's font: page 0 holds its surfaces and sprites.
constexpr uint16_t kFontPage = 1;

// Level 1 (and, without the rooms beyond the first door, the training
// level): rooms joined by doorways at different heights, a slope, a ledge
// to climb, a pool to swim, a lever and a door, a key and a keyhole, pickups,
// a block to push, a creature, a spike bed, a secret and the level's end.
level_writer::LevelPlan LevelOne();
level_writer::LevelPlan TrainingLevel();
// The cut-scene that stands for every cut-scene: actors on a stone floor
// and a camera that circles them.
level_writer::LevelPlan CutScene();

// The recorded walk through level 1 as demo words: the 7-word start
// (position, angles, room), one input word per logic frame, then -1.
std::vector<int32_t> WalkRecording();

// Writes the whole data folder below `root` (made when missing).
void WriteSampleWorld(const std::string& root);

// A level file's bytes with its texture pages painted by the sample world:
// the surfaces and sprites on page 0, the font on page kFontPage.
std::vector<uint8_t> LevelBytes(const level_writer::LevelPlan& plan);

}   // namespace sample_world
