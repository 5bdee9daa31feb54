#include "tests/support/action_kit.h"

#include "kernel/world/item_animation.h"
#include "kernel/world/object_ids.h"
#include "objects/player.h"
#include "tests/support/player_kit.h"

namespace action_kit {

namespace {

using level_writer::LevelPlan;

constexpr int16_t kStandAnim = 11;
constexpr int16_t kGripAnim = 39;
constexpr int16_t kTreadAnim = 108;

// An animation of the object's model with its frames from `frame_offset`.
int16_t add_anim(LevelPlan& plan, int32_t frame_offset, int16_t state, int16_t first, int16_t last, int16_t next_anim,
                 int16_t next_frame, int32_t speed = 0) {
  const int16_t n = plan.AddAnimation(int16_t(last - first + 1), state, frame_offset);
  level_writer::AnimPlan& a = plan.anims[size_t(n)];
  a.first_frame = first;
  a.last_frame = last;
  a.next_anim = next_anim < 0 ? n : next_anim;
  a.next_frame = next_frame;
  a.speed = speed * 65536;
  return n;
}

// Rest animations are one frame long; their state changes also take the
// frame past it, which the animation step tests before it loops (and, in
// looping, sets the goal back to the rest state).
//
// A model whose rest animation in `rest_state` goes, on each goal of
// `moves`, into a one-way move animation that deactivates the item at its
// end and comes back to rest in the move's state (the lever and block).
struct Move {
  int16_t state;
  int16_t frames;
  int32_t speed;
  int16_t rest_after;   // index into the rests: where the move ends
};
void add_moving_model(LevelPlan& plan, int32_t object, std::vector<int16_t> rest_states, std::vector<Move> moves,
                      std::vector<std::vector<int16_t>> moves_from_rest) {
  const int16_t first = plan.AddModel(object, 1, 2, rest_states[0]);
  const int32_t offset = plan.anims[size_t(first)].frame_offset;
  plan.anims[size_t(first)].last_frame = 0;
  std::vector<int16_t> rests{first};
  for (size_t i = 1; i < rest_states.size(); ++i) rests.push_back(add_anim(plan, offset, rest_states[i], 0, 0, -1, 0));
  std::vector<int16_t> move_anims;
  for (const Move& m : moves) {
    const int16_t n =
        add_anim(plan, offset, m.state, 0, int16_t(m.frames - 1), rests[size_t(m.rest_after)], 0, m.speed);
    plan.AddCommands(n, 1, {kAnimDeactivate});
    move_anims.push_back(n);
  }
  for (size_t r = 0; r < rests.size(); ++r)
    for (int16_t m : moves_from_rest[r])
      plan.AddStateChange(rests[r], moves[size_t(m)].state, {0, 1, move_anims[size_t(m)], 0});
}

// A further state change of an animation that has some already: its
// changes must stay one run in the table, so the run moves to the end.
void append_state_change(LevelPlan& plan, int16_t anim, int16_t goal, AnimRange range) {
  level_writer::AnimPlan& a = plan.anims[size_t(anim)];
  const std::vector<AnimStateChange> old(plan.state_changes.begin() + a.first_change,
                                         plan.state_changes.begin() + a.first_change + a.change_count);
  a.first_change = int16_t(plan.state_changes.size());
  plan.state_changes.insert(plan.state_changes.end(), old.begin(), old.end());
  plan.state_changes.push_back({goal, 1, int16_t(plan.ranges.size())});
  plan.ranges.push_back(range);
  ++a.change_count;
}

}   // namespace

void AddActionKit(LevelPlan& plan) {
  const auto& anims = player_kit::KitAnims();
  struct Action {
    int16_t from_anim, goal, to_anim;
  } actions[] = {
      {kStandAnim, kStateGripBlock, 39}, {kStandAnim, kStatePickUp, 40}, {kStandAnim, kStateSwitchOn, 41},
      {kStandAnim, kStateSwitchOff, 43}, {kStandAnim, kStateUseKey, 44}, {kStandAnim, kStateUsePuzzle, 45},
      {kTreadAnim, kStatePickUp, 65},
  };
  for (const Action& a : actions) {
    const player_kit::KitAnim& from = anims[size_t(a.from_anim)];
    append_state_change(plan, a.from_anim, a.goal,
                        {from.first_frame, from.last_frame, a.to_anim, anims[size_t(a.to_anim)].first_frame});
  }
  // Push and pull carry her one sector; letting go frees her hands.
  plan.AddCommands(37, 1, {kAnimMove, 0, 0, 1024});
  plan.AddCommands(38, 1, {kAnimMove, 0, 0, -1024});
  player_kit::RemoveStateChange(plan, kGripAnim, kStateStand);
  const int16_t release = add_anim(plan, plan.anims[kGripAnim].frame_offset, kStateStand, 2181, 2184, kStandAnim, 185);
  // A push or pull ends standing, so the next one is asked for afresh.
  for (int16_t move : {37, 38}) {
    plan.anims[size_t(move)].next_anim = release;
    plan.anims[size_t(move)].next_frame = 2181;
  }
  plan.anims[size_t(release)].interval = plan.anims[kGripAnim].interval;
  plan.AddCommands(release, 1, {kAnimHandsFree});
  append_state_change(plan, kGripAnim, kStateStand, {2080, 2099, release, 2181});

  // Lever: off (1) and on (0) at rest; switching on and off.
  add_moving_model(plan, 55, {1, 0}, {{0, 8, 0, 1}, {1, 8, 0, 0}}, {{0}, {1}});
  // Door: closed (0) and open (1), each way in one step.
  {
    const int16_t closed = plan.AddModel(kObjDoorwayFirst, 1, 1, 0);
    const int16_t open = add_anim(plan, plan.anims[size_t(closed)].frame_offset, 1, 0, 0, -1, 0);
    plan.AddStateChange(closed, 1, {0, 1, open, 0});
    plan.AddStateChange(open, 0, {0, 1, closed, 0});
  }
  // Push block: at rest (1); pushed (2) forward and pulled (3) back a sector.
  add_moving_model(plan, 48, {1}, {{2, kBlockMoveFrames, kBlockSpeed, 0}, {3, kBlockMoveFrames, -kBlockSpeed, 0}},
                   {{0, 1}});
  for (int32_t object = kObjSocket1; object <= kObjFilledSocket4; ++object) plan.AddModel(object, 1, 1, 0);
  for (int32_t object = kObjKeyhole1; object <= kObjKeyhole4; ++object) plan.AddModel(object, 1, 1, 0);
  for (int32_t object = kObjPuzzle1; object <= kObjPuzzle4; ++object) plan.AddSprites(object, 1);   // puzzle pieces
  for (int32_t object = kObjKey1; object <= kObjKey4; ++object) plan.AddSprites(object, 1);         // keys
  plan.AddModel(kObjAnimatingArtefact, 1, 1, 0);   // the artefact on its stand
  plan.AddModel(kObjReceptacle, 1, 1, 0);          // the receptacle
}

void AddTallBlock(LevelPlan& plan) {
  const int16_t rest0 = plan.AddModel(kObjTallBlock, 1, 2, 0);
  const int32_t offset = plan.anims[size_t(rest0)].frame_offset;
  plan.anims[size_t(rest0)].last_frame = 0;
  const int16_t rest1 = plan.AddAnimation(1, 1, offset);
  const int16_t out = plan.AddAnimation(kTallSlideFrames, 1, offset);
  const int16_t back = plan.AddAnimation(kTallSlideFrames, 0, offset);
  plan.anims[size_t(out)].speed = kTallSlideSpeed * 65536;
  plan.anims[size_t(out)].next_anim = rest1;
  plan.anims[size_t(back)].speed = -kTallSlideSpeed * 65536;
  plan.anims[size_t(back)].next_anim = rest0;
  plan.AddCommands(out, 1, {kAnimDeactivate});
  plan.AddCommands(back, 1, {kAnimDeactivate});
  plan.AddStateChange(rest0, 1, {0, 1, out, 0});
  plan.AddStateChange(rest1, 0, {0, 1, back, 0});
}

}   // namespace action_kit
