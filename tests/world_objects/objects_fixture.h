// Writer-made levels for the world's objects: small rooms, models with a
// closed (state 0) and an open (state 1) animation, logic frames of the game
// loop under a given input, and helpers that count the sound requests and
// spawned effects an object made.
#pragma once
#include <gtest/gtest.h>

#include "kernel/game/logic.h"
#include "kernel/world/effects.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/sound_effects.h"
#include "objects/player.h"
#include "platform/little_endian.h"
#include "tests/support/action_kit.h"
#include "tests/support/player_kit.h"
#include "tests/world/world_fixture.h"

class ObjectsTest : public WorldTest {
 protected:
  // The player and action kits and room 0 (x_size by z_size, walls around,
  // floor 0, ceiling -2048).
  static level_writer::LevelPlan KitRooms(int16_t x_size, int16_t z_size) {
    level_writer::LevelPlan plan;
    player_kit::AddPlayerKit(plan);
    action_kit::AddActionKit(plan);
    plan.AddRoom(0, 0, x_size, z_size, 0, -2048);
    return plan;
  }
  // Adds Vessa at (x, 0, z) of room 0 facing `yaw` and prepares the level.
  Item* Start(level_writer::LevelPlan plan, int32_t x, int32_t z, int16_t yaw) {
    const int16_t n = plan.AddItem(kObjPlayer, 0, x, 0, z);
    plan.items[size_t(n)].yaw = yaw;
    PreparePlan(plan);
    EXPECT_NE(player_item, nullptr);
    return player_item;
  }
  // A model for `object` whose animations are `states` (one of `frames`
  // frames each, every one looping on itself) with a state change from each
  // to every other over all its frames. Returns the first animation.
  static int16_t AddStateModel(level_writer::LevelPlan& plan, int32_t object, std::vector<int16_t> states,
                               int16_t frames = 4) {
    const int16_t first = plan.AddModel(object, 1, frames, states[0]);
    const int32_t offset = plan.anims[size_t(first)].frame_offset;
    for (size_t i = 1; i < states.size(); ++i) plan.AddAnimation(frames, states[i], offset);
    for (size_t i = 0; i < states.size(); ++i)
      for (size_t j = 0; j < states.size(); ++j)
        if (i != j) plan.AddStateChange(int16_t(first + i), states[j], {0, int16_t(frames - 1), int16_t(first + j), 0});
    return first;
  }
  // One logic frame of the game loop under `input` (fed through the demo
  // input, which replaces the keys).
  static void Frame(int32_t input) {
    StoreU32(demo_buffer, uint32_t(input));
    demo_byte_count = 4;
    demo_read_index = 0;
    logic_accumulator = -0x10000;
    ASSERT_EQ(RunGameFrames(2, 1), 0);
  }
  static void Frames(int32_t input, int32_t count) {
    for (int32_t i = 0; i < count; ++i) Frame(input);
  }
  // Frames under `input` while `busy` holds (at most `limit`).
  template <class F>
  static int32_t FramesWhile(int32_t input, F busy, int32_t limit = 300) {
    int32_t n = 0;
    while (busy() && n < limit) {
      Frame(input);
      ++n;
    }
    return n;
  }
  // How many requests to play `effect` the sound manager got since `from`.
  static int32_t SoundsPlayed(int32_t effect, int32_t from = 0) {
    int32_t n = 0;
    for (int32_t i = from; i < sound_request_count; ++i) {
      const SoundRequest& r = sound_requests[i % kSoundRequestHistory];
      n += r.kind == kSoundRequestPlay && r.effect == effect;
    }
    return n;
  }
  // Active effects of `object`.
  static int32_t EffectsOf(int16_t object) {
    int32_t n = 0;
    for (int16_t e = active_effect_head; e >= 0; e = Effects_Array[e].next_active)
      n += Effects_Array[e].object == object;
    return n;
  }
};
