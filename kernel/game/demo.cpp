// Demo playback. A demo is a level replayed from the input words recorded in
// its file: both random streams start from one fixed seed, so the same input
// gives the same game. The player starts with pistols and plenty of
// ammunition whatever the level's own start kit says.
#include "kernel/game/demo.h"

#include "frontend/text.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/level_prepare.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/random.h"
#include "kernel/world/savegame.h"
#include "kernel/world/sectors.h"
#include "objects/player.h"
#include "platform/input.h"
#include "platform/little_endian.h"
#include "render/geometry/view_window.h"
#include "render/screen.h"

namespace {
constexpr uint8_t kLevelsWithDemoAtStart[16] = {0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}   // namespace

// The start values are there from the program's load as well as after
// DemoToProgramStart, so that the title's idle time finds its demos even in
// a program that never puts the modules back to program start.
uint8_t levels_with_demo[16] = {0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

namespace {

constexpr int16_t kDemoPistolAmmo = 1000;
constexpr int32_t kDemoTextFlashRate = 20;

// Word `index` of the recording; -1 past the data the level file held (the
// rest of the buffer was never written) and past the buffer's end.
int32_t demo_word(int32_t index) {
  if (demo_buffer == nullptr || index < 0 || index >= kDemoWordLimit) return -1;
  if (int64_t(index) * 4 + 4 > int64_t(demo_byte_count)) return -1;
  return LoadI32(demo_buffer + size_t(index) * 4);
}

// The level after `level` in 1..15, cycling; -1 when no level has a demo.
int32_t next_demo_level(int32_t level) {
  if (level < 1 || level > 15) level = 15;
  for (int32_t step = 0; step < 15; ++step) {
    level = level % 15 + 1;
    if (levels_with_demo[level]) return level;
  }
  return -1;
}

void seed_both_streams() {
  SeedVisualRandom(int32_t(kDemoRandomSeed));
  SeedLogicRandom(int32_t(kDemoRandomSeed));
}

}   // namespace

int32_t PlayDemo() {
  const int32_t level = next_demo_level(last_demo_level);
  if (level < 0) return kRequestTitle;
  last_demo_level = level;

  LevelStartInfo& kit = save_record.start[level];
  const LevelStartInfo saved = kit;
  kit.pistol_ammo = kDemoPistolAmmo;
  kit.hands = 0;
  kit.weapon = kWeaponPistols;
  kit.flags |= kStartAvailable | kStartPistols;

  seed_both_streams();
  if (!PrepareLevel(level)) {
    kit = saved;   // the demo kit must never reach a game that is played
    return kRequestTitle;
  }
  title_level_in_memory = 0;
  PlacePlayerFromDemo();
  seed_both_streams();

  TextSlot* text = AddTextString(0, window_height / 2 - 16, 0, "Demo Mode");
  FlashTextString(text, 1, kDemoTextFlashRate);
  CentreTextH(text, 1);
  CentreTextV(text, 1);
  RunLevelLoop(1);
  RemoveTextString(text);

  kit = saved;
  S_FadeScreenOut();
  return kRequestTitle;
}

void PlacePlayerFromDemo() {
  // A recording too short to hold its start is played from where the level
  // put the player; it ends at its first frame.
  if (player_item == nullptr || demo_buffer == nullptr || demo_byte_count < kDemoHeaderWords * 4) {
    demo_read_index = kDemoWordLimit;
    return;
  }
  Pose& pose = player_item->pose;
  // A start outside the world keeps the place the level gave the player.
  if (InsideWorld(demo_word(0), demo_word(1), demo_word(2))) {
    pose.x = demo_word(0);
    pose.y = demo_word(1);
    pose.z = demo_word(2);
  }
  pose.pitch = int16_t(uint16_t(uint32_t(demo_word(3))));
  pose.yaw = int16_t(uint16_t(uint32_t(demo_word(4))));
  pose.roll = int16_t(uint16_t(uint32_t(demo_word(5))));
  const int16_t room = int16_t(uint16_t(uint32_t(demo_word(6))));
  // The room comes from the file: one the level does not have keeps the
  // player in the room the level placed it in.
  if (room != player_item->room && room >= 0 && room < room_count) RelinkItemToRoom(player.item_number, room);
  int16_t found = player_item->room;
  const Sector* sector = FindSector(pose.x, pose.y, pose.z, &found);
  player_item->floor = GetHeight(sector, pose.x, pose.y, pose.z);
  demo_read_index += kDemoHeaderWords;
}

int32_t NextDemoInput() {
  const int32_t word = demo_read_index >= kDemoWordLimit ? -1 : demo_word(demo_read_index);
  if (word != -1) ++demo_read_index;
  input_bits = word;
  return word;
}

void DemoToProgramStart() {
  for (int32_t i = 0; i < 16; ++i) levels_with_demo[i] = kLevelsWithDemoAtStart[i];
}
