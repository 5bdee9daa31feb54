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
//   data/track02.flac                    the title music, as a CD track file
//   fmv/cafe.rpl                         the opening movie, with sound
//   hmiset.cfg                           the sound card the machine offers
//   data/install.pcx, kelv.exe, ...      the installation source (see
//                                        sample_install_source.h)
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/world/object_ids.h"
#include "tests/support/level_writer.h"

namespace sample_world {

// The texture page of a level's font: page 0 holds its surfaces and sprites.
constexpr uint16_t kFontPage = 1;

// Level 1's layout, for the walks that play it.
namespace level_one {
// Rooms, in order of the plan: the hall where she starts, the court with
// its trench, the pool hall, the pool below it and the shrine.
enum Room : int16_t { kHall = 0, kCourt = 1, kPoolHall = 2, kPool = 3, kShrine = 4 };
constexpr int32_t kCourtX = 5 * 1024, kPoolHallX = 10 * 1024, kShrineX = 15 * 1024;
constexpr int32_t kPoolHallFloor = -256, kPoolFloor = 1536;   // the water's surface is at 0
// The court's trench: a column of sectors, world x 8192..9216, 768 deep.
constexpr int16_t kTrenchColumn = 3;
constexpr int32_t kTrenchFloor = 768;
constexpr int32_t kTrenchWestX = kCourtX + kTrenchColumn * 1024, kTrenchEastX = kTrenchWestX + 1024;
// Where she starts: the middle row of the hall, at its west end, facing the
// lever on the west wall, 150 from it: where she works the lever (see
// below), so that Ctrl, the first thing a player tries, pulls it at once.
constexpr int32_t kStartX = 1024 + 150, kStartZ = 3 * 1024 + 512;
// The doors' objects: the hall's door to the court, and the pool hall's to
// the shrine, which swings the other way.
constexpr int16_t kHallDoor = kObjDoorwayFirst, kShrineDoor = kObjDoorwayFirst + 1;
// The things worked from a wall: each stands at the centre of the sector
// before its wall, facing the wall, whose face is then half a sector ahead.
// She works one from 312 to 512 units ahead of that centre, from touching
// the wall to about a step back from it: where she stops as she walks up
// to it. The lever is on the hall's west wall, before her at the start;
// the keyhole and the puzzle hole are side by side on the pool hall's north
// wall, west of the shrine's door.
constexpr int32_t kLeverX = 1024 + 512, kLeverZ = 3 * 1024 + 512;
constexpr int32_t kKeyholeX = kPoolHallX + 4 * 1024 + 512, kKeyholeZ = 1024 + 512;
constexpr int32_t kSocketX = kPoolHallX + 3 * 1024 + 512, kSocketZ = 1024 + 512;
// The hall's high ledge: sector (2, 1), its top this high, its edge along
// z = kHighLedgeEdgeZ from x = kHighLedgeWestX to kHighLedgeEastX.
constexpr int32_t kHighLedgeTop = -1536, kHighLedgeEdgeZ = 2 * 1024;
constexpr int32_t kHighLedgeWestX = 2 * 1024, kHighLedgeEastX = 3 * 1024;
}   // namespace level_one

// Level 1: a hall with a lever and its door, a slope up to a key, a high
// ledge to hang from, a ledge to climb and a block to pull, each of these
// two with a secret behind it; a court with a trench to jump over spikes
// and the guns' pickups; a pool hall with a creature that hunts and a pool
// to swim, a puzzle piece and a secret at its bottom; a door that opens to
// the key and the puzzle piece, and a shrine where taking the artefact
// turns the camera round her and ends the level. The training level
// is the hall alone, ending at its door.
level_writer::LevelPlan LevelOne();
level_writer::LevelPlan TrainingLevel();
// The cut-scene that stands for cut-scene level `level` (16-19): actors in a
// stone room laid round the scene's origin, and a camera that circles them.
level_writer::LevelPlan CutScene(int32_t level);

// The recorded walk through level 1 as demo words: the 7-word start
// (position, angles, room), one input word per logic frame, then -1.
std::vector<int32_t> WalkRecording();

// Writes `bytes` as the file `relative` below `root`, making its folders;
// throws when it cannot.
void WriteBytes(const std::string& root, const std::string& relative, const std::string& bytes);

// The opening movie (fmv/cafe.rpl) with its sound: Vessa's journey to a
// ruined temple and the relic inside it, in three shots, this many frames
// at 12.5 a second.
constexpr int32_t kOpeningMovieFrames = 130;
std::string OpeningMovie();

// Writes the whole data folder below `root` (made when missing).
void WriteSampleWorld(const std::string& root);

// The pictures' colours (8 bits each), which the title level and the
// installer show them in: 0..31 a gold ramp (the font's ink is 31, the ring
// items' cubes are drawn in 10..15) with a blue ramp in 3..9, 32..127 the
// sky, blue to amber, 128..191 the ridge, dark (the font's shadow is 130),
// 192..198 an amber ramp, 199..255 the ring, gold. The pictures draw in
// none of the ramps: they are there for the title level's models, which
// its light table shades along them.
std::array<uint8_t, 768> PicturePalette();
// The title level's font in that palette: its ink and its shadow.
constexpr uint8_t kTitleFontInk = 31, kTitleFontShadow = 130;
// The blue and amber entries the ring items draw with in the pictures'
// palette: the sky's colours at 32 and 40, 110 and 104.
constexpr int16_t kPictureCover = 7, kPictureBlue = 8, kPictureAmber = 196, kPictureSkin = 197;

// A level file's bytes with its texture pages painted by the sample world:
// the surfaces and sprites on page 0, the font on page kFontPage.
std::vector<uint8_t> LevelBytes(const level_writer::LevelPlan& plan);

}   // namespace sample_world
