// The 16 slot files "savegame.<n>": a 75-byte title, an int32 save counter,
// then the record as stored.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kernel/world/level_list.h"
#include "kernel/world/savegame.h"
#include "platform/little_endian.h"
#include "platform/machine/files.h"

int32_t save_counter = 0;
int16_t slot_used[kSaveSlotCount] = {};
int32_t saved_game_count = 0;
char savegame_list_lines[kSaveSlotCount][kSaveSlotLineSize] = {};
uint16_t savegame_list_line_count = 1;
int16_t savegame_list_selected_line = 0;

namespace {

constexpr int32_t kSlotHeaderSize = kSaveTitleSize + 4;
constexpr int32_t kSlotFileSize = kSlotHeaderSize + kSaveRecordSize;
constexpr int32_t kLastGameLevel = 15;

bool slot_name(int32_t slot, char (&name)[16]) {
  if (slot < 0 || slot >= kSaveSlotCount) return false;
  std::snprintf(name, sizeof name, "savegame.%d", int(slot));
  return true;
}

// The list line is 30 bytes: a long title is cut, never written past it.
void set_used_line(int32_t slot, const char* title, int32_t counter) {
  std::snprintf(savegame_list_lines[slot], kSaveSlotLineSize, "%s %d", title, int(counter));
}
void set_empty_line(int32_t slot) {
  std::snprintf(savegame_list_lines[slot], kSaveSlotLineSize, "- EMPTY SLOT %d -", int(slot + 1));
}

// Reads a whole slot file (at most one byte past its proper size, to see
// that it is longer). Returns the bytes read, -1 when it does not exist.
int32_t read_slot_file(int32_t slot, uint8_t* bytes) {
  char name[16];
  if (!slot_name(slot, name)) return -1;
  std::FILE* f = MachineOpenFile(name, "rb");
  if (!f) return -1;
  const int32_t got = int32_t(std::fread(bytes, 1, kSlotFileSize + 1, f));
  std::fclose(f);
  return got;
}

// A slot file holds a whole record of a game level; anything else is damaged.
bool slot_file_sound(const uint8_t* bytes, int32_t got) {
  if (got != kSlotFileSize) return false;
  SaveRecord probe;
  SaveRecordFromBytes(bytes + kSlotHeaderSize, &probe);
  return probe.level_number >= 0 && probe.level_number <= kLastGameLevel;
}

uint8_t slot_bytes[kSlotFileSize + 1];

// The counter stops at the top of its range: a slot file may hold any value.
void count_up(int32_t* counter) {
  if (*counter < INT32_MAX) ++*counter;
}

}   // namespace

void SavegameToProgramStart() {
  save_record = SaveRecord{};
  RewindSaveBuffer();
  save_counter = 0;
  saved_game_count = 0;
  for (int32_t i = 0; i < kSaveSlotCount; ++i) {
    slot_used[i] = 0;
    savegame_list_lines[i][0] = 0;
  }
  savegame_list_line_count = 1;
  savegame_list_selected_line = 0;
}

void S_ScanSaveSlots(SaveRecord*, int32_t) {
  savegame_list_line_count = 0;
  saved_game_count = 0;
  for (int32_t slot = 0; slot < kSaveSlotCount; ++slot) {
    const int32_t got = read_slot_file(slot, slot_bytes);
    if (got >= 0 && slot_file_sound(slot_bytes, got)) {
      char title[kSaveTitleSize];
      std::memcpy(title, slot_bytes, kSaveTitleSize);
      title[kSaveTitleSize - 1] = 0;
      const int32_t counter = LoadI32(slot_bytes + kSaveTitleSize);
      set_used_line(slot, title, counter);
      slot_used[slot] = 1;
      ++saved_game_count;
      if (counter > save_counter) {
        save_counter = counter;
        savegame_list_selected_line = int16_t(slot);
      }
    } else {
      set_empty_line(slot);
      slot_used[slot] = 0;
    }
    ++savegame_list_line_count;
  }
  count_up(&save_counter);
}

int32_t S_WriteSaveSlot(SaveRecord* record, int32_t, int32_t slot) {
  char name[16];
  if (!slot_name(slot, name)) return 0;
  std::memset(slot_bytes, 0, kSaveTitleSize);
  const int32_t level = record->level_number;
  const char* title = level >= 0 && level < kLevelTitleCount ? level_titles[level] : "";
  std::snprintf(reinterpret_cast<char*>(slot_bytes), kSaveTitleSize, "%s", title);
  const uint32_t counter = uint32_t(save_counter);
  for (int i = 0; i < 4; ++i) slot_bytes[kSaveTitleSize + i] = uint8_t(counter >> (8 * i));
  SaveRecordToBytes(*record, slot_bytes + kSlotHeaderSize);
  // Written beside the slot and renamed over it once whole: a save that fails
  // part-way keeps the earlier save, its list line and the counters.
  if (!MachineReplaceFile(name, slot_bytes, size_t(kSlotFileSize))) return 0;
  set_used_line(slot, title, save_counter);
  count_up(&save_counter);
  if (!slot_used[slot]) ++saved_game_count;
  slot_used[slot] = 1;
  return 1;
}

int32_t S_ReadSaveSlot(SaveRecord* record, int32_t, int32_t slot) {
  const int32_t got = read_slot_file(slot, slot_bytes);
  if (got < 0 || !slot_file_sound(slot_bytes, got)) return 0;
  SaveRecordFromBytes(slot_bytes + kSlotHeaderSize, record);
  return 1;
}
