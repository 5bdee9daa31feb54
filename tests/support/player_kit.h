// The player kit of the level writer: Vessa's model and animations as the
// player code expects to find them in a level, plus the objects that come
// with her (the extra-animation body, the mirror twin, the gun models and
// the pickups of the start kit).
//
// The model (object 0) has the 15 body meshes on the fixed bone hierarchy
// the player drawing uses (hips; left thigh, shin, foot; right thigh, shin,
// foot; torso; right arm three parts; left arm three parts; head).
//
// Animations: every animation and first frame the player code starts
// directly has exactly its number and frame (stand 11/185, run cycle 0 over
// frames 0-21, walk cycle 1 over 22-57, hang 96 over 1493-1514, ...); the
// full list with states, frame windows, speeds, end commands and bounds is
// the table kKitAnims in player_kit.cpp, which documents the kit.
//
// State changes are generated: every animation takes any goal state of its
// kind (ground, air, ledge, water) at any of its frames and goes to the
// entry animation of that state (the fully connected default graph);
// landing, stopping and dying are open from the ground and the air. One-shot
// actions (climbs, stops, landings, take-offs) have none and end in their
// next animation. A
// test that needs a transition missing removes it with
// RemoveStateChange before writing the plan.
//
// Key frames: standing bounds (-70..70, -762..0, -70..70), arms-up bounds
// with the hands 800 above the feet for the reach, hang and jump-up poses,
// lying bounds for death; walk and run cycles swing the thighs.
#pragma once
#include <cstdint>
#include <vector>

#include "tests/support/level_writer.h"

namespace player_kit {

enum class Bounds : uint8_t { kStanding, kArmsUp, kLying };

// Which goal states an animation's generated state changes serve: none (a
// one-shot), those on the ground, in the air, on a ledge or in the water.
enum class Graph : uint8_t { kClosed, kGround, kAir, kHang, kWater };

// One animation of the kit.
struct KitAnim {
  int16_t number;
  const char* name;
  int16_t state;
  int16_t first_frame, last_frame;
  int16_t next_anim, next_frame;
  int16_t speed;   // units per frame (the record keeps it as 16.16)
  Graph graph;     // the goal states it takes, at any of its frames
  Bounds bounds;
  std::vector<int16_t> commands;   // opcode words with their arguments
  int16_t command_count;
};

// The kit's animations of object 0 (index = animation number).
const std::vector<KitAnim>& KitAnims();
// The entry animation of a goal state in the default graph (-1 none).
int16_t EntryAnim(int16_t state);
// Whether an animation of kind `graph` gets a state change toward `goal`.
bool GoalAllowed(Graph graph, int16_t goal);

constexpr int16_t kKitAnimCount = 151;    // object 0's animations 0..150
// The death the spike bed starts, by number and first frame.
constexpr int16_t kSpikeDeathAnim = 149, kSpikeDeathFrame = 3887;
constexpr int16_t kBodyFirstAnim = 151;   // object 5: artefact sequence, then transformation
constexpr int16_t kTransformFrames = 240;
// Jump commands of the take-offs: vertical speed, forward speed.
constexpr int16_t kForwardJumpFall = -45, kForwardJumpSpeed = 80;
constexpr int16_t kJumpUpFall = -20;
constexpr int16_t kRunSpeed = 48, kWalkSpeed = 12;

// Gun models 1-4 carry the arm frames of the weapon code (one key frame per
// arm frame number from the model's first key frame: 0 at rest, the aim and
// recoil with both arms raised forward); ArmRaise gives the raise of arm
// frame `frame` of gun model `object` as a packed x angle (256 straight ahead).
constexpr int32_t kArmFrameCount = 127;
int32_t ArmRaise(int32_t object, int32_t frame);

// Adds the kit to `plan`: objects 0, 1-4 (gun models), 5, 6 and the start
// kit's pickups as sprites. Call before adding items.
void AddPlayerKit(level_writer::LevelPlan& plan);
// A box mesh from (x0, y0, z0) to (x1, y1, z1) in flat colour `colour`, as
// the kit builds Vessa's body; returns its mesh pointer index.
int16_t AddBoxMesh(level_writer::LevelPlan& plan, int16_t x0, int16_t y0, int16_t z0, int16_t x1, int16_t y1,
                   int16_t z1, int16_t colour);
// Removes the state change of `anim` toward `goal_state` (a hand-trimmed graph).
void RemoveStateChange(level_writer::LevelPlan& plan, int16_t anim, int16_t goal_state);

}   // namespace player_kit
