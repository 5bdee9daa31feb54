// Savegames and save slots: the one record that survives from level to level
// (every level's start kit, the running level's statistics, the key items
// held and the running level serialised into a state buffer), and the 16
// slot files "savegame.<n>" it is written to.
#pragma once
#include <cstdint>

constexpr int32_t kSaveRecordSize = 10596;
constexpr int32_t kSaveBufferSize = 10240;
constexpr int32_t kStartInfoCount = 22;   // levels 0-21; 21 is a loaded game's kit
constexpr int32_t kKeyItemCount = 11;
constexpr int32_t kSaveSlotCount = 16;
constexpr int32_t kSaveTitleSize = 75;      // slot file: title, int32 counter, record
constexpr int32_t kSaveSlotLineSize = 30;   // one line of the passport's slot list

// LevelStartInfo flags.
constexpr uint8_t kStartAvailable = 0x01;
constexpr uint8_t kStartPistols = 0x02;
constexpr uint8_t kStartMagnums = 0x04;
constexpr uint8_t kStartUzis = 0x08;
constexpr uint8_t kStartShotgun = 0x10;
constexpr uint8_t kStartHomeOutfit = 0x20;
constexpr uint8_t kStartAllGuns = kStartPistols | kStartMagnums | kStartUzis | kStartShotgun;

struct LevelStartInfo {   // 15 bytes as stored
  int16_t pistol_ammo;
  int16_t magnum_ammo;
  int16_t uzi_ammo;
  int16_t shotgun_ammo;
  uint8_t small_medipacks;
  uint8_t large_medipacks;
  uint8_t artefact_count;   // object 143 held
  uint8_t hands;            // 0, or 4 with a weapon ready
  uint8_t weapon;           // WeaponType
  uint8_t flags;            // kStart* bits
  uint8_t spare;
};

// Stored raw in the slot file, so the byte layout below is the file format
// (little-endian, fields at the offsets noted).
struct SaveRecord {
  LevelStartInfo start[kStartInfoCount];   //   0
  int32_t game_timer;                      // 330: logic frames, 30 a second
  int32_t kills;                           // 334
  uint16_t secrets;                        // 338: one bit per secret found
  int16_t level_number;                    // 340: the saved game's level
  uint8_t pickups;                         // 342
  uint8_t game_completed;                  // 343
  uint8_t key_items[kKeyItemCount];        // 344: counts in kKeyItemObjects order
  uint8_t check;                           // 355
  uint8_t buffer[kSaveBufferSize];         // 356: the serialised level
};
extern SaveRecord save_record;

// The objects whose counts the record keeps, in stored order.
extern const int16_t kKeyItemObjects[kKeyItemCount];

// The record as stored, and back. FromBytes reads exactly kSaveRecordSize bytes.
void SaveRecordToBytes(const SaveRecord& record, uint8_t* out);
void SaveRecordFromBytes(const uint8_t* in, SaveRecord* record);

// Start kits.
void ResetAllStartInfo();
void PrimeLevelStartInfo(int32_t level);

// The state buffer: the write or read position and the bytes used so far.
extern int32_t save_buffer_used;
// Appends to the state buffer; a buffer that would fill ends the program
// with "FATAL: Savegame is too big to fit in buffer".
void PutSaveBytes(const void* source, int32_t length);
// Reads the next bytes of the state buffer; past its end it gives zeros.
void GetSaveBytes(void* destination, int32_t length);
void RewindSaveBuffer();
// Check byte: all 10,596 stored bytes sum to 0 modulo 256.
void SetSavegameCheckByte();
int32_t CheckSavegameSum(const SaveRecord& record);

// Building a savegame from the running level, applying one and taking a
// start kit from the inventory are the game's: kernel/game/savegame_state.h.
// Fields of save_record that level preparation reads.
int32_t SavedLevelNumber();
int32_t IsGameCompleted();

// Save slots. The list lines are what the passport shows: "<title> <counter>"
// for a used slot, "- EMPTY SLOT <n> -" for a free one.
extern int32_t save_counter;   // the number the next save gets
extern int16_t slot_used[kSaveSlotCount];
extern int32_t saved_game_count;
extern char savegame_list_lines[kSaveSlotCount][kSaveSlotLineSize];
extern uint16_t savegame_list_line_count;
extern int16_t savegame_list_selected_line;

void S_ScanSaveSlots(SaveRecord* record, int32_t size);
// 1 done, 0 when the file cannot be created.
int32_t S_WriteSaveSlot(SaveRecord* record, int32_t size, int32_t slot);
// 1 read, 0 when the file is missing or is not a whole savegame of a game
// level (the record then keeps its contents).
int32_t S_ReadSaveSlot(SaveRecord* record, int32_t size, int32_t slot);

// Statistics of the running level that the logic keeps in save_record.
int32_t GetGameTimer();
void SetGameTimer(int32_t frames);
uint16_t GetSecretsFound();
void SetSecretsFound(uint16_t secrets);

// Program-start values of the record, the slot list and the state buffer.
void SavegameToProgramStart();
