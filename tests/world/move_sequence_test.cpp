#include <vector>

#include "frontend/inventory.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/move_sequence.h"
#include "kernel/world/items.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/sound_effects.h"
#include "objects/player.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/sound_requests.h"

namespace {

// One logic frame of the player: its animation state, its yaw and whether it
// has left the ground.
struct Move {
  int16_t state;
  int16_t yaw = 0;
  int16_t fall_speed = 0;
};

class MoveSequenceTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    player_item = &body_;
    active_level = 1;
  }
  void TearDown() override {
    player_item = nullptr;
    MachineTest::TearDown();
  }
  void Play(const std::vector<Move>& moves) {
    for (const Move& m : moves) {
      body_.current_state = m.state;
      body_.pose.yaw = m.yaw;
      body_.fall_speed = m.fall_speed;
      CheckMoveSequence();
    }
  }
  // The four moves, each held for two frames, then standing.
  static std::vector<Move> Opening() { return {{22}, {22}, {2}, {2}, {21}, {21}, {2}, {2}}; }
  // A turn of `frames` steps of `step` in state `state` (its second half in
  // `later` when given), then standing.
  static std::vector<Move> Turn(int16_t state, int32_t step, int frames, int16_t later = -1) {
    std::vector<Move> out;
    int32_t yaw = 0;
    for (int i = 0; i <= frames; ++i, yaw += step) {
      const int16_t s = later >= 0 && i > frames / 2 ? later : state;
      out.push_back({s, int16_t(uint16_t(uint32_t(yaw)))});
    }
    out.push_back({2, int16_t(uint16_t(uint32_t(yaw - step)))});
    return out;
  }
  // Crouch, then leave the ground in `jump`.
  static std::vector<Move> Finish(int16_t jump) { return {{15}, {15}, {jump}, {jump, 0, 5}}; }
  static std::vector<Move> Join(std::vector<std::vector<Move>> parts) {
    std::vector<Move> out;
    for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  Item body_{};
};

TEST_F(MoveSequenceTest, AForwardJumpEndsTheLevelAndABackJumpHandsOverTheWeapons) {
  // Left turns count down through a fast turn too; right turns count up.
  Play(Join({Opening(), Turn(7, -4096, 17, 20), Finish(3)}));
  EXPECT_EQ(level_finished, 1);
  EXPECT_EQ(move_sequence_stage, 0);
  EXPECT_EQ(main_ring_count, 1);   // nothing handed over

  level_finished = 0;
  Play(Join({Opening(), Turn(6, 8192, 9), Finish(25)}));
  EXPECT_EQ(level_finished, 0);
  EXPECT_EQ(CountInventoryItem(kObjShotgunPickup), 1);
  EXPECT_EQ(CountInventoryItem(kObjMagnumsPickup), 1);
  EXPECT_EQ(CountInventoryItem(kObjUzisPickup), 1);
  EXPECT_EQ(player.shotgun_ammo.shots, 500 * 6);   // the shotgun counts pellets
  EXPECT_EQ(player.magnum_ammo.shots, 500);
  EXPECT_EQ(player.uzi_ammo.shots, 5000);
  const auto sounds = SoundRequests(kSoundRequestPlay);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].effect, 7);
  EXPECT_FALSE(sounds[0].positioned);
  EXPECT_EQ(move_sequence_stage, 0);
}

TEST_F(MoveSequenceTest, TheJumpWaitsForTheGroundToBeLeftAndOtherJumpsDoNothing) {
  Play(Join({Opening(), Turn(6, 8192, 9), {{15}, {3}, {3}}}));
  EXPECT_EQ(move_sequence_stage, 8);   // still on the ground
  EXPECT_EQ(level_finished, 0);
  Play({{28, 0, 3}});   // straight up: no effect
  EXPECT_EQ(move_sequence_stage, 0);
  EXPECT_EQ(level_finished, 0);
  EXPECT_EQ(main_ring_count, 1);
}

TEST_F(MoveSequenceTest, AMoveOutOfOrderOrTooLittleTurnStartsAgain) {
  struct Case {
    const char* what;
    std::vector<Move> moves;
  } cases[] = {
      {"walk during the opening", {{22}, {2}, {0}}},
      {"run before the turn", Join({Opening(), {{1}}})},
      {"a full turn only", Join({Opening(), Turn(6, 8192, 8)})},
      {"left turns the wrong way", Join({Opening(), Turn(7, 8192, 12)})},
      {"right turns the wrong way", Join({Opening(), Turn(6, -8192, 12)})},
      {"walk instead of the crouch", Join({Opening(), Turn(6, 8192, 9), {{0}}})},
  };
  for (const Case& c : cases) {
    MoveSequenceToProgramStart();
    Play(c.moves);
    EXPECT_EQ(move_sequence_stage, 0) << c.what;
    // Once broken the whole sequence is needed again.
    Play(Join({Turn(6, 8192, 9), Finish(3)}));
    EXPECT_EQ(level_finished, 0) << c.what;
  }
  MoveSequenceToProgramStart();
  Play(Join({Opening(), Turn(6, 8192, 9)}));
  EXPECT_EQ(move_sequence_stage, 7) << "the same moves without the break get through";
}

TEST_F(MoveSequenceTest, NothingHappensInTheHomeLevel) {
  active_level = 0;
  Play(Join({Opening(), Turn(6, 8192, 9), Finish(3)}));
  EXPECT_EQ(move_sequence_stage, 0);
  EXPECT_EQ(level_finished, 0);
}

}   // namespace
