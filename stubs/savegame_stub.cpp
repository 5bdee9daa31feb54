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

void BuildSavegame() { phase_stubs.calls.push_back("BuildSavegame"); }
int32_t S_WriteSaveSlot(SaveRecord*, int32_t, int32_t slot) {
  phase_stubs.calls.push_back("S_WriteSaveSlot " + std::to_string(slot));
  return 1;
}

// The statistics fields at their places in the record (game timer at byte
// 330, secrets found at 338, both little-endian).
namespace {
constexpr int32_t kGameTimerOffset = 330;
constexpr int32_t kSecretsOffset = 338;
}  // namespace

int32_t GetGameTimer() {
  const uint8_t* b = save_record.bytes + kGameTimerOffset;
  return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}
void SetGameTimer(int32_t frames) {
  uint8_t* b = save_record.bytes + kGameTimerOffset;
  for (int i = 0; i < 4; ++i) b[i] = uint8_t(uint32_t(frames) >> (8 * i));
}
uint16_t GetSecretsFound() {
  const uint8_t* b = save_record.bytes + kSecretsOffset;
  return uint16_t(b[0] | b[1] << 8);
}
void SetSecretsFound(uint16_t secrets) {
  save_record.bytes[kSecretsOffset] = uint8_t(secrets);
  save_record.bytes[kSecretsOffset + 1] = uint8_t(secrets >> 8);
}
