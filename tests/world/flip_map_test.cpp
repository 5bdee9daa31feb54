#include <gtest/gtest.h>

#include <vector>

#include "kernel/game/game_flow.h"
#include "kernel/world/effects.h"
#include "kernel/world/flip_map.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/items.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/sectors.h"
#include "kernel/world/triggers.h"
#include "objects/effect_objects.h"
#include "objects/player.h"
#include "platform/cd_audio.h"
#include "tests/support/sound_requests.h"
#include "tests/world/world_fixture.h"

using namespace level_writer;

namespace {

std::vector<uint16_t> Action(int32_t action, int32_t argument) { return level_writer::TriggerAction(action, argument); }

std::vector<int16_t> ItemsIn(int16_t room) {
  std::vector<int16_t> out;
  for (int16_t i = rooms[room].first_item; i != -1 && out.size() < 300; i = items[i].next_item) out.push_back(i);
  return out;
}
std::vector<int16_t> EffectsIn(int16_t room) {
  std::vector<int16_t> out;
  for (int16_t e = rooms[room].first_effect; e != -1 && out.size() < 300; e = Effects_Array[e].next) out.push_back(e);
  return out;
}

class FlipMapTest : public WorldTest {
 protected:
  // Room 0 (floor 0) has a flipped form, room 1 (floor -512), placed beside
  // it as levels keep it. The player stands on the trigger at (1, 1) of
  // room 0, which both forms carry, with a push block beside it.
  void LoadFlipLevel(std::vector<std::vector<uint16_t>> actions, int32_t condition = kTriggerPlain,
                     uint16_t word = 0x3e00) {
    LevelPlan plan;
    plan.AddRoom(0, 0, 4, 4, 0, -2048, false);
    plan.AddRoom(8192, 0, 4, 4, -512, -2048, false);
    plan.rooms[0].flipped_room = 1;
    AddPlayer(plan, 0, 1, 1);
    plan.AddModel(kObjPushBlockFirst, 1, 1, 0);
    plan.AddItemOnSector(kObjPushBlockFirst, 0, 2, 2);
    plan.SetFloorData(0, 1, 1, {Trigger(condition, word, actions)});
    plan.SetFloorData(1, 1, 1, {Trigger(condition, word, actions)});
    PreparePlan(plan);
  }
  // The switch's use has ended: its trigger test passes once.
  static void ThrowLever(int16_t item) { SetItemStatus(&items[item], kItemDeactivated); }
  static void RunTriggerUnderPlayer() {
    GetHeight(SectorOf(0, 1, 1), 1536, 0, 1536);
    RunFloorTriggers(last_trigger_entry, 0);
  }
};

TEST_F(FlipMapTest, AFlipTriggerSwapsTheRoomsWhileItemsAndEffectsStayInTheirRooms) {
  LoadFlipLevel({Action(kActionFlip, 2), Action(kActionScriptedEffect, 5)});
  const int16_t effect = SpawnEffect(0);
  ASSERT_GE(effect, 0);
  const std::vector<int16_t> items_before = ItemsIn(0);
  ASSERT_EQ(items_before.size(), 2u);
  const Sector* normal_sectors = rooms[0].sectors;
  const Sector* flipped_sectors = rooms[1].sectors;

  RunTriggerUnderPlayer();
  EXPECT_EQ(rooms_flipped, 1);
  EXPECT_EQ(flip_switches[2] & kTriggerCodeBits, 0x3e00);
  EXPECT_EQ(rooms[0].sectors, flipped_sectors);   // the flipped form is in room 0's slot
  EXPECT_EQ(rooms[0].x, 8192);
  EXPECT_EQ(rooms[1].sectors, normal_sectors);
  EXPECT_EQ(rooms[0].flipped_room, 1);
  EXPECT_EQ(rooms[1].flipped_room, -1);
  EXPECT_EQ(ItemsIn(0), items_before);
  EXPECT_EQ(EffectsIn(0), std::vector<int16_t>{effect});
  EXPECT_TRUE(ItemsIn(1).empty());
  EXPECT_TRUE(EffectsIn(1).empty());
  // The flip started the scripted effect and silenced the ambient sounds;
  // the block's floor was taken off the old form and put on the new one.
  EXPECT_EQ(scripted_effect, 5);
  EXPECT_EQ(scripted_effect_timer, 0);
  EXPECT_EQ(SoundRequests(kSoundRequestHalt).size(), 1u);
  EXPECT_EQ(normal_sectors[2 * 4 + 2].floor, 0);   // the old form's block floor given back
  int16_t block_room = 0;
  const Item& block = items[1];
  EXPECT_EQ(FindSector(block.pose.x, block.pose.y, block.pose.z, &block_room)->floor, -2 - 4);

  // The trigger fires again every frame, but the map already matches it.
  RunTriggerUnderPlayer();
  EXPECT_EQ(rooms_flipped, 1);

  // Flipping back restores both slots.
  ToggleFlipRooms();
  EXPECT_EQ(rooms_flipped, 0);
  EXPECT_EQ(rooms[0].sectors, normal_sectors);
  EXPECT_EQ(rooms[1].sectors, flipped_sectors);
  EXPECT_EQ(rooms[0].flipped_room, 1);
  EXPECT_EQ(ItemsIn(0), items_before);
  EXPECT_EQ(EffectsIn(0), std::vector<int16_t>{effect});
  // Heights now come from the form swapped in.
  ToggleFlipRooms();
  int16_t room = 0;
  EXPECT_EQ(GetHeight(FindSector(8192 + 2500, -100, 1536, &room), 8192 + 2500, -100, 1536), -512);
}

TEST_F(FlipMapTest, SwitchesFlipTheMapBackAndForth) {
  // A switch toggles the flip switch's code bits; an incomplete switch flips
  // a flipped map back.
  LoadFlipLevel({Action(kActionObject, 1), Action(kActionFlip, 0)}, kTriggerSwitch);
  ThrowLever(1);
  RunTriggerUnderPlayer();
  EXPECT_EQ(rooms_flipped, 1);
  ThrowLever(1);
  RunTriggerUnderPlayer();
  EXPECT_EQ(flip_switches[0] & kTriggerCodeBits, 0);
  EXPECT_EQ(rooms_flipped, 0);
  ThrowLever(1);
  RunTriggerUnderPlayer();
  EXPECT_EQ(rooms_flipped, 1);
}

TEST_F(FlipMapTest, FlipOnAndFlipOffFollowACompleteSwitch) {
  struct Case {
    int32_t action;
    int32_t switch_bits;
    int32_t flipped_before;
    int32_t flipped_after;
  } cases[] = {
      {kActionFlipOn, 0x3e00, 0, 1},  {kActionFlipOn, 0x3e00, 1, 1},  {kActionFlipOn, 0x1e00, 0, 0},
      {kActionFlipOff, 0x3e00, 1, 0}, {kActionFlipOff, 0x3e00, 0, 0}, {kActionFlipOff, 0x3c00, 1, 1},
  };
  for (const Case& c : cases) {
    ResetLevelTables();
    LoadFlipLevel({Action(c.action, 4)}, kTriggerPlain, 0);
    if (c.flipped_before) ToggleFlipRooms();
    flip_switches[4] = c.switch_bits;
    RunTriggerUnderPlayer();
    EXPECT_EQ(rooms_flipped, c.flipped_after) << c.action << " " << c.switch_bits;
  }
}

TEST_F(FlipMapTest, AOnceFlipSwitchStaysAsItIsOnceComplete) {
  // The switch condition's first word names the lever: here the player item.
  LoadFlipLevel({Action(kActionObject, 0), Action(kActionFlip, 3)}, kTriggerSwitch, 0x3e00 | kTriggerOnce);
  ThrowLever(0);
  RunTriggerUnderPlayer();
  EXPECT_EQ(rooms_flipped, 1);
  EXPECT_NE(flip_switches[3] & kTriggerOnce, 0);
  ThrowLever(0);
  RunTriggerUnderPlayer();   // a second throw no longer toggles it
  EXPECT_EQ(rooms_flipped, 1);
  EXPECT_EQ(flip_switches[3] & kTriggerCodeBits, 0x3e00);
}

// With a music volume set, so the requests reach the CD module and
// music_track follows what plays.
class MusicTriggerTest : public FlipMapTest {
 protected:
  void SetUp() override {
    FlipMapTest::SetUp();
    music_volume = 10;
  }
};

TEST_F(MusicTriggerTest, TheFilterChoosesTheTrackByThePlayersState) {
  struct Case {
    const char* what;
    int32_t track;
    bool played;       // the track's trigger has played once
    int16_t state;     // the player's current state
    int32_t started;   // track started, -1 none
  } cases[] = {
      {"below the range", 1, false, 0, -1},
      {"above the range", 64, false, 0, -1},
      {"an ordinary track", 7, false, 0, 7},
      {"28 on a later jump up", 28, true, 28, 29},
      {"28 the first time", 28, false, 28, 28},
      {"37 while hanging", 37, false, 10, 37},
      {"37 not hanging", 37, false, 2, -1},
      {"41 not hanging", 41, false, 33, -1},
      {"42 hanging after it played", 42, true, 10, 43},
      {"42 hanging the first time", 42, false, 10, 42},
      {"49 treading water", 49, false, 33, 49},
      {"49 on land", 49, false, 2, -1},
      {"50 in state 55", 50, false, 55, 50},
      {"50 in another state", 50, false, 2, -1},
  };
  for (const Case& c : cases) {
    ResetLevelTables();
    LoadFlipLevel({Action(kActionMusic, 7)});
    if (c.played && c.track < 64) music_trigger_flags[c.track] = 0x100;
    player_item->current_state = c.state;
    MusicTriggerFilter(c.track, 0x3e00, kTriggerPlain);
    EXPECT_EQ(music_requests.last_track, c.started) << c.what;
  }
}

TEST_F(MusicTriggerTest, ATriggerUnderThePlayerReachesTheCdWithTheChosenTrack) {
  LoadFlipLevel({Action(kActionMusic, 42)}, kTriggerPlain, 0x3e00 | kTriggerOnce);
  player_item->current_state = 10;
  RunTriggerUnderPlayer();
  EXPECT_EQ(music_requests.last_track, 42);
  EXPECT_EQ(music_track, 42);
  EXPECT_EQ(music_trigger_flags[42] & 0x100, 0x100);   // played once
  RunTriggerUnderPlayer();                             // now the later track
  EXPECT_EQ(music_requests.last_track, 43);
  const int32_t starts = music_requests.start_calls;
  RunTriggerUnderPlayer();   // 43 played once too
  EXPECT_EQ(music_requests.start_calls, starts);
}

TEST_F(MusicTriggerTest, CodeBitsStartAndStopTheMusic) {
  LoadFlipLevel({Action(kActionMusic, 57)});
  ApplyMusicTrigger(57, 0x0600, kTriggerPlain);   // incomplete: the music stops
  EXPECT_EQ(music_requests.end_calls, 1);
  EXPECT_EQ(music_requests.start_calls, 0);
  ApplyMusicTrigger(57, 0x3800, kTriggerPlain);   // complete
  EXPECT_EQ(music_requests.last_track, 57);
  ApplyMusicTrigger(57, 0x3e00, kTriggerPlain);   // already playing: not restarted
  EXPECT_EQ(music_requests.start_calls, 1);
  ApplyMusicTrigger(57, 0x0200, kTriggerSwitch);   // a switch toggled off
  EXPECT_EQ(music_requests.end_calls, 2);
  EXPECT_EQ(music_track, 0);
  ApplyMusicTrigger(57, 0x3e00, kTriggerPadOff);   // cleared: still stopped
  EXPECT_EQ(music_trigger_flags[57] & kTriggerCodeBits, 0);
  EXPECT_EQ(music_requests.end_calls, 3);
}

TEST_F(MusicTriggerTest, TheLastTrackEndsTheLevelAfterFourSecondsOnItsTrigger) {
  LoadFlipLevel({Action(kActionMusic, 50)});
  music_trigger_flags[50] = 0x100 | 0x3e00;
  player_item->current_state = 2;
  for (int32_t frame = 1; frame < 120; ++frame) {
    RunTriggerUnderPlayer();
    ASSERT_EQ(level_finished, 0) << frame;
  }
  RunTriggerUnderPlayer();
  EXPECT_EQ(level_finished, 1);
  EXPECT_EQ(end_music_frames, 0);
}

}   // namespace
