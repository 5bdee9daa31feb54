// Stand-in for savegames and settings until they are built: no slots, no file.
#include "kernel/savegame.h"
#include "kernel/settings.h"
#include "stubs/phase_stub.h"

struct SaveRecord {
  uint8_t bytes[kSaveRecordSize];
};
SaveRecord save_record;

void ResetAllStartInfo() {}
void S_ScanSaveSlots(SaveRecord*, int32_t) {}
int32_t S_ReadSaveSlot(SaveRecord*, int32_t, int32_t slot) {
  phase_stubs.calls.push_back("S_ReadSaveSlot " + std::to_string(slot));
  return 0;
}
void S_ReadSettings() {}
void S_WriteSettings() { phase_stubs.calls.push_back("S_WriteSettings"); }
