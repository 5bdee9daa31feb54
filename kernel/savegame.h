// Savegames and save slots.
#pragma once
#include <cstdint>

struct SaveRecord;
extern SaveRecord save_record;
constexpr int32_t kSaveRecordSize = 10596;

void ResetAllStartInfo();
void S_ScanSaveSlots(SaveRecord* record, int32_t size);
int32_t S_ReadSaveSlot(SaveRecord* record, int32_t size, int32_t slot);
