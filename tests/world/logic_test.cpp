#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "frontend/overlay.h"
#include "frontend/text.h"
#include "kernel/game/camera.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/logic.h"
#include "kernel/game/move_sequence.h"
#include "kernel/world/camera.h"
#include "kernel/world/effects.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/savegame.h"
#include "objects/player.h"
#include "platform/cd_audio.h"
#include "platform/host/headless/headless.h"
#include "platform/input.h"
#include "platform/little_endian.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/title_kit.h"
#include "tests/world/world_fixture.h"

using namespace level_writer;

namespace {

// The order of one logic frame: the tests' control routines note their
// calls here, and the frame's end notes itself through the logic's test seam.
std::vector<std::string> frame_log;
void LogFrameEnd() { frame_log.push_back("frame end"); }

class LogicTest : public WorldTest {
 protected:
  // A small level, prepared: items 1 and 2 (a door and a lever) and the
  // player in one room. The accumulator is where a call that ran to its end
  // leaves it at the lowest: the next two ticks pay for one frame.
  void PrepareSmallLevel() {
    logic_accumulator = -0x10000;
    LevelPlan plan;
    plan.AddRoom(0, 0, 4, 4, 0, -2048, false);
    AddPlayer(plan, 0, 1, 1);
    plan.AddModel(kObjDoorwayFirst, 1, 1, 0);
    plan.AddModel(kObjLever, 1, 1, 0);
    plan.AddItemOnSector(kObjDoorwayFirst, 0, 2, 2);
    plan.AddItemOnSector(kObjLever, 0, 2, 1);
    PreparePlan(plan);
  }
  static int32_t Count(const std::string& call) {
    int32_t n = 0;
    for (const auto& c : frame_log) n += c == call;
    return n;
  }
  static int32_t FramesRun() { return GetGameTimer(); }
  // Runs `body` while `keys` play into the inventory's frames; the modes of
  // the inventory's openings are kept in menu_modes.
  template <class F>
  auto WithMenuKeys(std::vector<title_kit::KeyStep> keys, F body) {
    key_block = &keys_;
    keys_ = KeyboardBlock{};
    static title_kit::MenuScripts* menus;
    title_kit::MenuScripts scripts({std::move(keys)});
    menus = &scripts;
    HeadlessOnPresent([] { menus->Advance(); });
    title_kit::StartMenuDisplay();
    const auto result = body();
    for (int32_t m : scripts.Modes()) menu_modes.push_back(m);
    HeadlessOnPresent(nullptr);
    key_block = nullptr;
    return result;
  }
  std::vector<int32_t> menu_modes;
  KeyboardBlock keys_{};
  // Demo input words, one per logic frame, as the level's demo data with the
  // header already read; the recording ends after the last.
  static void PlayDemoWords(std::vector<int32_t> words) {
    ASSERT_NE(demo_buffer, nullptr);
    for (size_t i = 0; i < words.size(); ++i) StoreU32(demo_buffer + 4 * i, uint32_t(words[i]));
    demo_byte_count = int32_t(words.size() * 4);
    demo_read_index = 0;
  }
};

TEST_F(LogicTest, HalfALogicFramePerTickAtMostTenTicksACall) {
  health_bar_frames = 10;
  logic_accumulator = -0x10000;
  EXPECT_EQ(RunGameFrames(1, 0), 0);
  EXPECT_EQ(FramesRun(), 0);
  EXPECT_EQ(logic_accumulator, -0x8000);
  EXPECT_EQ(RunGameFrames(1, 0), 0);
  EXPECT_EQ(FramesRun(), 1);
  EXPECT_EQ(logic_accumulator, -0x10000);

  EXPECT_EQ(RunGameFrames(25, 0), 0);   // counted as 10 ticks
  EXPECT_EQ(FramesRun(), 6);
  EXPECT_EQ(logic_accumulator, -0x10000);

  // Any run of calls: one frame per two ticks, the rest carried over.
  const int32_t ticks[] = {0, 3, 7, 1, 1, 12, 2, 5, 9, 4, 1, 0, 11, 6};
  int64_t owed = int64_t(logic_accumulator) + 0x10000;   // in half frames x 0x8000
  for (int32_t t : ticks) {
    const int32_t before = FramesRun();
    RunGameFrames(t, 0);
    owed += int64_t(t > 10 ? 10 : t) * 0x8000;
    int32_t expected = 0;
    while (owed >= 0x10000) {
      owed -= 0x10000;
      ++expected;
    }
    EXPECT_EQ(FramesRun() - before, expected) << t;
    EXPECT_GE(logic_accumulator, -0x10000);
    EXPECT_LE(logic_accumulator, -1);
  }
  EXPECT_EQ(health_bar_frames, 10 - FramesRun());   // counted down past zero too
}

void LogItemControl(int16_t item) { frame_log.push_back("item " + std::to_string(item)); }
void LogEffectControl(int16_t effect) { frame_log.push_back("effect " + std::to_string(effect)); }
// A control routine that takes its own item off the active list.
void DeactivatingControl(int16_t item) {
  frame_log.push_back("item " + std::to_string(item) + " leaves");
  DeactivateItem(item);
}

// The move sequence is watched before anything else of the frame: its last
// jump ends the level before input, items or the player run.
TEST_F(LogicTest, ACompletedMoveSequenceEndsTheLevelBeforeTheFrameRuns) {
  PrepareSmallLevel();
  ASSERT_NE(player_item, nullptr);
  active_level = 1;
  move_sequence_stage = 8;          // waiting for the last jump
  player_item->current_state = 3;   // a forward jump
  player_item->fall_speed = 5;      // off the ground
  frame_log.clear();
  logic_frame_observer = LogFrameEnd;
  EXPECT_EQ(RunGameFrames(2, 0), 1);
  EXPECT_EQ(level_finished, 1);
  EXPECT_TRUE(frame_log.empty());
  EXPECT_EQ(FramesRun(), 0);
}

TEST_F(LogicTest, OneFrameRunsItsPartsInOrder) {
  PrepareSmallLevel();
  object_types[kObjDoorwayFirst].control = DeactivatingControl;
  object_types[kObjLever].control = LogItemControl;
  object_types[kObjBlood].control = LogEffectControl;
  ActivateItem(1);   // the door, last on the list: runs second
  ActivateItem(2);
  const int16_t effect = SpawnEffect(0);   // spawned effects are active at once
  Effects_Array[effect].object = 158;
  music_track = 5;
  frame_log.clear();
  logic_frame_observer = LogFrameEnd;
  camera_state.number = 7;   // the camera ends its frame with this as the last camera

  EXPECT_EQ(RunGameFrames(2, 0), 0);
  const std::vector<std::string> expected = {"item 2", "item 1 leaves", "effect " + std::to_string(effect),
                                             "frame end"};
  EXPECT_EQ(frame_log, expected);
  EXPECT_EQ(camera_state.last, 7);   // the camera ran
  EXPECT_EQ(music_requests.poll_calls, 1);
  EXPECT_EQ(FramesRun(), 1);

  // The door left the list during its own call; the lever is still there.
  frame_log.clear();
  object_types[kObjLever].control = nullptr;   // a type without a control routine is skipped
  RunGameFrames(2, 0);
  EXPECT_EQ(Count("item 2"), 0);
  EXPECT_EQ(Count("item 1 leaves"), 0);
  EXPECT_EQ(active_item_head, 2);
}

TEST_F(LogicTest, AReturnFromInsideAFrameKeepsTheAccumulator) {
  PrepareSmallLevel();
  logic_accumulator = 0;
  logic_frame_observer = [] { level_finished = 1; };
  EXPECT_EQ(RunGameFrames(6, 0), 1);   // three frames owed; the second ends the loop
  EXPECT_EQ(FramesRun(), 1);
  EXPECT_EQ(logic_accumulator, 0x30000 - 0x10000);
  level_finished = 0;
  logic_frame_observer = [] { title_demo_due = 1; };
  EXPECT_EQ(RunGameFrames(0, 0), 0x100);
}

// Requests from the input word open their screen in the next logic frame.
// The demo supplies the input words here.
TEST_F(LogicTest, InventorySaveAndLoadOpenInTheNextFrame) {
  struct Case {
    int32_t input;
    int32_t request;
    int32_t mode;
  } cases[] = {
      {kInputInventory, 0, 0}, {kInputInventory | kInputLoad, -1, 4},
      {kInputLoad, -1, 4},     {kInputInventory | kInputSave, -2, 3},
      {kInputSave, -2, 3},
  };
  for (const Case& c : cases) {
    ResetLevelTables();
    PrepareSmallLevel();
    menu_modes.clear();
    PlayDemoWords({c.input});
    inventory_request = 1;
    RunGameFrames(2, 1);
    EXPECT_EQ(inventory_request, c.request) << c.input;
    PlayDemoWords({0});
    // Esc closes the ring, or the passport that the save and load keys open.
    using title_kit::KeyStep;
    WithMenuKeys({KeyStep{0, 1, 30}, KeyStep{title_kit::kKeyEsc, 1, 40}, KeyStep{title_kit::kKeyEsc, 1, 40},
                  KeyStep{title_kit::kKeyEsc, 1, 400}},
                 [] { return RunGameFrames(2, 1); });
    EXPECT_EQ(menu_modes, std::vector<int32_t>{c.mode}) << c.input;
    EXPECT_EQ(inventory_request, 1);
  }
}

TEST_F(LogicTest, APassportChoiceEndsTheLevelExceptASaveWhichGoesOn) {
  using title_kit::KeyStep;
  namespace tk = title_kit;
  const KeyStep choose{tk::kKeyEnter, 1, 400};
  const KeyStep down{tk::kKeyDown, 1, 4};
  struct Case {
    int32_t level;
    int32_t page;
    bool saved_game;   // a savegame in slot 5 beforehand
    std::vector<KeyStep> keys;
    int32_t result;
    bool saved;
  } cases[] = {
      // Load page: the list and its newest line; the choice ends the loop.
      {1, 0, true, tk::PassportFromMainRing({KeyStep{tk::kKeyEnter, 1, 10}, choose}), 1, false},
      {1, 2, false, tk::PassportFromMainRing({KeyStep{tk::kKeyRight, 1, 20}, choose}), 1, false},   // exit page
      // Save page: the list, three lines down to slot 3; saved, play goes on.
      {1, 1, false, tk::PassportFromMainRing({KeyStep{tk::kKeyEnter, 1, 10}, down, down, down, choose}), 0, true},
      {0, 1, false, tk::PassportFromMainRing({choose}), 1, false},   // the home level's new-game page
  };
  for (const Case& c : cases) {
    ResetLevelTables();
    std::remove((dir_.path() + "/savegame.3").c_str());
    std::remove((dir_.path() + "/savegame.5").c_str());
    SavegameToProgramStart();
    if (c.saved_game) tk::WriteNewestSave(5, 1);
    else S_ScanSaveSlots(&save_record, kSaveRecordSize);
    PrepareSmallLevel();
    active_level = c.level;
    inventory_request = 0;
    EXPECT_EQ(WithMenuKeys(c.keys, [] { return RunGameFrames(2, 0); }), c.result) << c.page;
    EXPECT_EQ(passport_page, c.page);
    // A save writes the slot the passport chose and then the settings.
    const std::string slot = dir_.Read("savegame.3");
    EXPECT_EQ(!slot.empty(), c.saved) << c.page;
    if (c.saved) {
      ASSERT_EQ(slot.size(), size_t(75 + 4 + kSaveRecordSize));
      SaveRecord written;
      SaveRecordFromBytes(reinterpret_cast<const uint8_t*>(slot.data()) + 79, &written);
      EXPECT_EQ(written.level_number, c.level);   // built from the running level
      EXPECT_EQ(dir_.Read("settings.dat").size(), 46u);
      EXPECT_EQ(FramesRun(), 1);
    }
  }
}

// A save whose slot cannot be written keeps the earlier save, the slot list
// and the counter, and says so where the passport's caption stood; play
// goes on and the notice goes after its time. A save that works says nothing.
TEST_F(LogicTest, ASaveThatCannotBeWrittenSaysSoAndChangesNothing) {
  using title_kit::KeyStep;
  namespace tk = title_kit;
  const KeyStep choose{tk::kKeyEnter, 1, 400};
  const KeyStep up{tk::kKeyUp, 1, 4};
  enum class Refusal { kNone, kFullDisk, kFolderInThePlace };
  const struct {
    const char* what;
    Refusal refusal;
    std::vector<KeyStep> in_list;   // the list opens on the newest save, slot 5
  } cases[] = {
      {"a slot that takes the save", Refusal::kNone, {choose}},
      {"a full disk, over the earlier save", Refusal::kFullDisk, {choose}},
      {"a folder in the place of slot 3", Refusal::kFolderInThePlace, {up, up, choose}},
  };
  for (const auto& c : cases) {
    ResetLevelTables();
    std::filesystem::remove_all(dir_.path() + "/savegame.3");
    SavegameToProgramStart();
    tk::WriteNewestSave(5, 1);
    if (c.refusal == Refusal::kFolderInThePlace) dir_.Write("savegame.3/x", "");
    PrepareSmallLevel();
    active_level = 1;
    inventory_request = 0;
    const std::string earlier = dir_.Read("savegame.5");
    char lines[kSaveSlotCount][kSaveSlotLineSize];
    std::memcpy(lines, savegame_list_lines, sizeof lines);
    const int32_t counter = save_counter;
    const int32_t count = saved_game_count;

    // The passport opens on the load page: right to the save page, Enter for the list.
    std::vector<KeyStep> keys = {KeyStep{tk::kKeyRight, 1, 20}, KeyStep{tk::kKeyEnter, 1, 10}};
    keys.insert(keys.end(), c.in_list.begin(), c.in_list.end());
    std::optional<FileSizeLimit> full_disk;
    if (c.refusal == Refusal::kFullDisk) full_disk.emplace(4096);   // the slot file is 10,675 bytes
    EXPECT_EQ(WithMenuKeys(tk::PassportFromMainRing(keys), [] { return RunGameFrames(2, 0); }), 0) << c.what;
    full_disk.reset();
    EXPECT_EQ(passport_page, 1) << c.what;
    EXPECT_EQ(FramesRun(), 1) << c.what;   // play goes on

    if (c.refusal == Refusal::kNone) {
      EXPECT_NE(dir_.Read("savegame.5"), earlier) << c.what;
      EXPECT_EQ(save_counter, counter + 1) << c.what;
      EXPECT_EQ(notice_text, nullptr) << c.what;
      continue;
    }
    EXPECT_EQ(dir_.Read("savegame.5"), earlier) << c.what;
    for (int32_t slot = 0; slot < kSaveSlotCount; ++slot)
      EXPECT_STREQ(savegame_list_lines[slot], lines[slot]) << c.what << ", slot " << slot;
    EXPECT_EQ(save_counter, counter) << c.what;
    EXPECT_EQ(saved_game_count, count) << c.what;
    EXPECT_EQ(slot_used[3], 0) << c.what;
    EXPECT_TRUE(std::filesystem::is_directory(dir_.path() + "/savegame.3") == (c.refusal == Refusal::kFolderInThePlace))
        << c.what;

    ASSERT_NE(notice_text, nullptr) << c.what;
    EXPECT_STREQ(notice_text->text, "Game Not Saved");
    EXPECT_EQ(notice_text->text_flags & (kTextActive | kTextCentreH | kTextBottom),
              kTextActive | kTextCentreH | kTextBottom);
    EXPECT_EQ(notice_text->y, -16);
    // Shown for its frames, the save's own frame among them.
    for (int32_t frame = 2; frame < kNoticeFrames; ++frame) RunGameFrames(2, 0);
    EXPECT_NE(notice_text, nullptr) << c.what;
    const int32_t active = text_count;
    RunGameFrames(2, 0);
    EXPECT_EQ(notice_text, nullptr) << c.what;
    EXPECT_EQ(text_count, active - 1) << c.what;
  }

  // Opening the inventory takes a notice away: the rings and pages need
  // every text slot.
  ShowNotice("Game Not Saved");
  const int32_t before = text_count;
  inventory_request = 0;
  WithMenuKeys({KeyStep{0, 1, 30}, KeyStep{tk::kKeyEsc, 1, 400}}, [] { return RunGameFrames(2, 0); });
  EXPECT_EQ(notice_text, nullptr);
  EXPECT_EQ(text_count, before - 1);
}

TEST_F(LogicTest, AfterDeathTheGameOverPageOpens) {
  PrepareSmallLevel();
  player.death_timer = 61;   // past 60 but no input: not yet
  RunGameFrames(2, 0);
  EXPECT_EQ(inventory_request, 1);
  player.death_timer = 301;
  RunGameFrames(2, 0);
  EXPECT_EQ(inventory_request, 2);
  // The page opens with the passport already open; with no savegame it turns
  // by itself past the load and save pages to the exit page, which cannot be
  // cancelled (Esc is ignored) and is chosen.
  using title_kit::KeyStep;
  EXPECT_EQ(WithMenuKeys({KeyStep{0, 1, 80}, KeyStep{title_kit::kKeyEsc, 1, 20}, KeyStep{title_kit::kKeyEnter, 1, 400}},
                         [] { return RunGameFrames(2, 0); }),
            1);
  EXPECT_EQ(menu_modes, std::vector<int32_t>{5});
  EXPECT_EQ(passport_page, 2);
  // The inventory stays shut while the player is dead.
  EXPECT_EQ(inventory_request, 1);

  // In the demo the death ends the level at once.
  player.death_timer = 400;
  PlayDemoWords({0, 0});
  EXPECT_EQ(RunGameFrames(2, 1), 1);
}

TEST_F(LogicTest, TheDemoEndsAtTheEndOfItsRecordingOrOnAKey) {
  PrepareSmallLevel();
  PlayDemoWords({0, 0});
  EXPECT_EQ(RunGameFrames(4, 1), 0);
  EXPECT_EQ(FramesRun(), 2);
  EXPECT_EQ(RunGameFrames(2, 1), 1);   // the recording is over
  EXPECT_EQ(input_bits, -1);

  HookInterrupt(1, kHookKeyboard);
  HeadlessKeyDown(30, 0);
  MachinePoll();
  ASSERT_NE(key_block, nullptr);
  ASSERT_NE(key_block->held_count, 0);
  PlayDemoWords({0, 0});
  EXPECT_EQ(RunGameFrames(2, 1), 1);
  HookInterrupt(0, kHookKeyboard);
}

}   // namespace
