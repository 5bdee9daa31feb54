// The hidden move sequence: four moves, a turn in place of more than one full
// rotation, one more move and a jump. A forward jump wins the level, a back
// jump hands over every weapon. Any move out of order starts it again.
#include "kernel/game/move_sequence.h"

#include "frontend/inventory.h"
#include "kernel/game/game_flow.h"
#include "kernel/world/items.h"
#include "kernel/world/sound_effects.h"
#include "objects/player.h"

int32_t move_sequence_stage = 0;
int32_t move_sequence_turn = 0;
int16_t move_sequence_last_yaw = 0;
int16_t move_sequence_last_state = 0;

namespace {

constexpr int32_t kStageSplit = 4;
constexpr int32_t kStageTurnLeft = 5;
constexpr int32_t kStageTurnRight = 6;
constexpr int32_t kStageAfterTurn = 7;
constexpr int32_t kStageJump = 8;

// The state that moves each plain stage on (stages 0-3 and 7; -1 for the
// stages with their own rules).
constexpr int16_t kStageAdvance[9] = {
    kStateStepLeft,      // 0: a step to the left starts it
    kStateStand,         // 1: back to standing
    kStateStepRight,     // 2: a step to the right
    kStateStand,         // 3: standing again
    -1,                  // 4: a turn picks the direction
    -1,                  // 5: turning left
    -1,                  // 6: turning right
    kStateJumpPrepare,   // 7: crouching for a jump
    -1,                  // 8: the jump itself
};

struct TurnStage {
  int16_t state;       // the turn that enters the stage and may go on
  int32_t threshold;   // the accumulated yaw it must pass, signed by direction
};
// Turning left lowers the yaw; more than one full turn either way.
constexpr TurnStage kTurnStages[2] = {
    {kStateTurnLeft, -65536},   // stage 5
    {kStateTurnRight, 65536},   // stage 6
};

constexpr int32_t kCheatShots = 500;
constexpr int32_t kCheatUziShots = 5000;
constexpr int32_t kPelletsPerShot = 6;
constexpr int16_t kShotgunObject = 85;
constexpr int16_t kMagnumObject = 86;
constexpr int16_t kUziObject = 87;
constexpr int32_t kCheatSound = 7;

void enter(int32_t stage, int16_t state) {
  move_sequence_stage = stage;
  move_sequence_last_state = state;
}

void hand_over_weapons() {
  GiveInventoryItem(kShotgunObject);
  GiveInventoryItem(kMagnumObject);
  GiveInventoryItem(kUziObject);
  player.shotgun_ammo.shots = kCheatShots * kPelletsPerShot;   // the counter holds pellets
  player.magnum_ammo.shots = kCheatShots;
  player.uzi_ammo.shots = kCheatUziShots;
  mn_play_effect(kCheatSound, nullptr, 2);
}

}   // namespace

int32_t CheckMoveSequence() {
  if (active_level == 0 || player_item == nullptr) return 0;
  const int16_t s = player_item->current_state;
  const int16_t yaw = player_item->pose.yaw;
  const int32_t stage = move_sequence_stage;

  if (stage == kStageJump) {
    if (player_item->fall_speed < 1) return 0;
    if (s == kStateForwardJump) level_finished = 1;
    else if (s == kStateJumpBack) hand_over_weapons();
    enter(0, s);
    return 0;
  }
  if (stage == kStageTurnLeft || stage == kStageTurnRight) {
    const TurnStage& turn = kTurnStages[stage - kStageTurnLeft];
    if (s == turn.state || s == kStateFastTurn) {
      move_sequence_turn += int16_t(uint16_t(uint16_t(yaw) - uint16_t(move_sequence_last_yaw)));
      move_sequence_last_yaw = yaw;
      return 0;
    }
    const bool passed = turn.threshold < 0 ? move_sequence_turn < turn.threshold : move_sequence_turn > turn.threshold;
    enter(passed ? kStageAfterTurn : 0, s);
    return 0;
  }
  if (stage == kStageSplit) {
    for (int32_t i = 0; i < 2; ++i) {
      if (s != kTurnStages[i].state) continue;
      enter(kStageTurnLeft + i, s);
      move_sequence_last_yaw = yaw;
      move_sequence_turn = 0;
      return 0;
    }
    if (s != move_sequence_last_state) enter(0, s);
    return 0;
  }
  if (stage < 0 || stage >= kStageJump) {   // never reached; keeps the table index in range
    enter(0, s);
    return 0;
  }
  if (s == kStageAdvance[stage]) enter(stage + 1, s);
  else if (stage != 0 && s != move_sequence_last_state) enter(0, s);
  return 0;
}

void MoveSequenceToProgramStart() {
  move_sequence_stage = 0;
  move_sequence_turn = 0;
  move_sequence_last_yaw = 0;
  move_sequence_last_state = 0;
}
