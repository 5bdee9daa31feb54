// Savegames and save slots.
#pragma once
#include <cstdint>

struct SaveRecord;
extern SaveRecord save_record;
constexpr int32_t kSaveRecordSize = 10596;

void ResetAllStartInfo();
void S_ScanSaveSlots(SaveRecord* record, int32_t size);
int32_t S_ReadSaveSlot(SaveRecord* record, int32_t size, int32_t slot);

// Replays the savegame in save_record onto the level just loaded.
void ApplySavegame();
// Fields of save_record that level preparation reads: the saved game's level
// number and whether the game has been completed.
int32_t SavedLevelNumber();
int32_t IsGameCompleted();

// Serialises the running level into save_record's state buffer.
void BuildSavegame();
// Writes `record` into slot file "savegame.<slot>"; 1 done, 0 not created.
int32_t S_WriteSaveSlot(SaveRecord* record, int32_t size, int32_t slot);

// Statistics of the running level in save_record that the logic keeps: the
// game timer in logic frames and the secrets found, one bit per secret.
int32_t GetGameTimer();
void SetGameTimer(int32_t frames);
uint16_t GetSecretsFound();
void SetSecretsFound(uint16_t secrets);
