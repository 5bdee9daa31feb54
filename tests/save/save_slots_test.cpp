/*
 * Checks the save slot files through the scan, write and read calls, working on files in the
 * fixture's directory. S_ScanSaveSlots runs before the writes: it fills the sixteen list lines,
 * the slot_used flags, the saved game count and the save counter, which S_WriteSaveSlot then
 * updates. SlotFile lays down a file in the layout the write produces, so tests can plant slots
 * with chosen counters and levels, whole or damaged. Each case checks the returned 1 or 0 and also
 * that a failure leaves the record, the listing, the counter and any earlier file as they were.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "kernel/game/level_order.h"
#include "kernel/world/savegame.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/machine_fixture.h"

namespace {

// A 75-byte title field, a 4-byte counter, then the record; a slot file of any other length is
// refused, as the damaged cases check.
constexpr size_t kSlotFileSize = 75 + 4 + kSaveRecordSize;

// A slot file as the game writes it: title, counter, then the record.
std::string SlotFile(const std::string& title, int32_t counter, int16_t level) {
  // The title goes over a zero-filled field, so a shorter title ends in a zero, while a
  // 75-character one fills it with no terminator.
  std::string b(75, '\0');
  b.replace(0, title.size(), title);
  // The counter is stored low byte first: 3 becomes 03 00 00 00, and INT32_MAX becomes FF FF FF
  // 7F.
  for (int i = 0; i < 4; ++i) b.push_back(char(uint8_t(uint32_t(counter) >> (8 * i))));
  SaveRecord r{};
  r.level_number = level;
  // The buffer is shared between calls, but append copies its bytes into the returned string.
  static uint8_t bytes[kSaveRecordSize];
  SaveRecordToBytes(r, bytes);
  b.append(reinterpret_cast<const char*>(bytes), kSaveRecordSize);
  return b;
}

using SaveSlotsTest = MachineTest;

TEST_F(SaveSlotsTest, NoSlotFilesGiveSixteenEmptyLinesAndTheFirstSaveGetsOne) {
  S_ScanSaveSlots(&save_record, kSaveRecordSize);
  for (int32_t i = 0; i < kSaveSlotCount; ++i) {
    EXPECT_EQ(std::string(savegame_list_lines[i]), "- EMPTY SLOT " + std::to_string(i + 1) + " -");
    EXPECT_EQ(slot_used[i], 0);
  }
  EXPECT_EQ(savegame_list_line_count, 16);
  EXPECT_EQ(saved_game_count, 0);
  // With no slot file found the counter starts at 1, so the first save is stamped 1 and the next
  // will get 2.
  EXPECT_EQ(save_counter, 1);
  save_record.level_number = 3;
  ASSERT_EQ(S_WriteSaveSlot(&save_record, kSaveRecordSize, 5), 1);
  const std::string file = dir_.Read("savegame.5");
  ASSERT_EQ(file.size(), kSlotFileSize);
  EXPECT_EQ(file.substr(0, std::string(level_titles[3]).size() + 1), std::string(level_titles[3]) + '\0');
  // Offset 75 is the counter's low byte, straight after the title field.
  EXPECT_EQ(file[75], 1);
  EXPECT_EQ(std::string(savegame_list_lines[5]), std::string(level_titles[3]) + " 1");
  EXPECT_EQ(save_counter, 2);
  EXPECT_EQ(saved_game_count, 1);
  EXPECT_EQ(slot_used[5], 1);
  // Saving over a used slot counts no new game.
  ASSERT_EQ(S_WriteSaveSlot(&save_record, kSaveRecordSize, 5), 1);
  EXPECT_EQ(saved_game_count, 1);
}

TEST_F(SaveSlotsTest, HighestCounterIsSelectedAndTheNextSaveFollowsIt) {
  dir_.Write("savegame.2", SlotFile("Frost", 3, 4));
  dir_.Write("savegame.9", SlotFile("Ashes", 7, 5));
  S_ScanSaveSlots(&save_record, kSaveRecordSize);
  EXPECT_EQ(std::string(savegame_list_lines[2]), "Frost 3");
  EXPECT_EQ(std::string(savegame_list_lines[9]), "Ashes 7");
  // The slot with the highest counter (7, in slot 9) is selected, and the next save's counter is
  // one past it, 8, not a count of files.
  EXPECT_EQ(savegame_list_selected_line, 9);
  EXPECT_EQ(saved_game_count, 2);
  EXPECT_EQ(save_counter, 8);
}

TEST_F(SaveSlotsTest, DamagedSlotFilesAreListedEmptyAndNeverLoaded) {
  const std::string good = SlotFile("Good", 4, 6);
  std::string long_title = SlotFile(std::string(75, 'T'), 5, 6);   // no terminator in the title
  const struct {
    std::string bytes;
    bool usable;
    const char* what;
  } cases[] = {
      {good, true, "whole"},
      {"", false, "empty"},
      {good.substr(0, 40), false, "shorter than the title"},
      {good.substr(0, kSlotFileSize - 1), false, "record cut short"},
      {good + "x", false, "longer than a savegame"},
      {SlotFile("Bad", 4, 16), false, "cut-scene level"},
      {SlotFile("Bad", 4, -1), false, "negative level"},
      {long_title, true, "title filling its field"},
  };
  for (const auto& c : cases) {
    AllModulesToProgramStart();
    dir_.Write("savegame.0", c.bytes);
    S_ScanSaveSlots(&save_record, kSaveRecordSize);
    EXPECT_EQ(slot_used[0], c.usable ? 1 : 0) << c.what;
    // The line must stay shorter than its buffer even when the title fills all 75 bytes.
    EXPECT_LT(std::string(savegame_list_lines[0]).size(), size_t(kSaveSlotLineSize)) << c.what;
    // No slot holds level 99, so a refused read that still wrote into the record would show here.
    save_record.level_number = 99;
    EXPECT_EQ(S_ReadSaveSlot(&save_record, kSaveRecordSize, 0), c.usable ? 1 : 0) << c.what;
    if (!c.usable) EXPECT_EQ(save_record.level_number, 99) << c.what;   // kept its contents
    else EXPECT_EQ(save_record.level_number, 6) << c.what;
  }
}

TEST_F(SaveSlotsTest, MissingSlotAndOutOfRangeSlotsReadNothing) {
  save_record.kills = 5;
  EXPECT_EQ(S_ReadSaveSlot(&save_record, kSaveRecordSize, 3), 0);
  // Slots run 0 to 15; -1 and 16 are refused for reading, and 16 for writing, without touching the
  // record.
  EXPECT_EQ(S_ReadSaveSlot(&save_record, kSaveRecordSize, -1), 0);
  EXPECT_EQ(S_ReadSaveSlot(&save_record, kSaveRecordSize, 16), 0);
  EXPECT_EQ(S_WriteSaveSlot(&save_record, kSaveRecordSize, 16), 0);
  EXPECT_EQ(save_record.kills, 5);
}

TEST_F(SaveSlotsTest, SlotThatCannotBeCreatedReturnsZero) {
  // Writing a file inside savegame.4 makes savegame.4 a directory, so the slot file cannot be
  // opened for writing.
  dir_.Write("savegame.4/x", "");   // a folder in the file's place
  S_ScanSaveSlots(&save_record, kSaveRecordSize);
  const int32_t counter = save_counter;
  EXPECT_EQ(S_WriteSaveSlot(&save_record, kSaveRecordSize, 4), 0);
  EXPECT_EQ(save_counter, counter);
  EXPECT_EQ(slot_used[4], 0);
}

TEST_F(SaveSlotsTest, SaveThatFailsPartWayKeepsTheEarlierSaveAndIsNotCounted) {
  S_ScanSaveSlots(&save_record, kSaveRecordSize);
  save_record.level_number = 3;
  ASSERT_EQ(S_WriteSaveSlot(&save_record, kSaveRecordSize, 5), 1);
  const std::string earlier = dir_.Read("savegame.5");
  const std::string line = savegame_list_lines[5];
  const int32_t counter = save_counter;
  save_record.level_number = 4;
  {
    FileSizeLimit full_disk(4096);   // the slot file is 10,675 bytes
    // One write goes over a used slot and one to a new slot; the size limit holds only inside this
    // block.
    EXPECT_EQ(S_WriteSaveSlot(&save_record, kSaveRecordSize, 5), 0);
    EXPECT_EQ(S_WriteSaveSlot(&save_record, kSaveRecordSize, 6), 0);
  }
  EXPECT_EQ(dir_.Read("savegame.5"), earlier);
  EXPECT_EQ(std::string(savegame_list_lines[5]), line);
  EXPECT_EQ(save_counter, counter);
  EXPECT_EQ(saved_game_count, 1);
  EXPECT_EQ(slot_used[6], 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "/savegame.6"));
  // Nothing is left behind beside the slots.
  int files = 0;
  // Only savegame.5 is left as a regular file, so a failed write keeps no partial or temporary
  // file.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) files += entry.is_regular_file();
  EXPECT_EQ(files, 1);
  // The scan at the next start still lists the earlier save.
  S_ScanSaveSlots(&save_record, kSaveRecordSize);
  EXPECT_EQ(std::string(savegame_list_lines[5]), line);
}

TEST_F(SaveSlotsTest, CounterAtTheTopOfItsRangeStaysThere) {
  dir_.Write("savegame.1", SlotFile("Top", INT32_MAX, 2));
  S_ScanSaveSlots(&save_record, kSaveRecordSize);
  // A counter read at INT32_MAX is kept as it is rather than taken one past it, and the write
  // below does not wrap it to a negative number.
  EXPECT_EQ(save_counter, INT32_MAX);
  save_record.level_number = 2;
  ASSERT_EQ(S_WriteSaveSlot(&save_record, kSaveRecordSize, 3), 1);
  EXPECT_EQ(save_counter, INT32_MAX);
  EXPECT_EQ(std::string(savegame_list_lines[3]), std::string(level_titles[2]) + " 2147483647");
}

}   // namespace
