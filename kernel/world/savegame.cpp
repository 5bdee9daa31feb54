/*
 * Packs the save record into its stored little-endian layout and back, primes each level's start
 * kit, and runs the state buffer that a level is serialised into. PutSaveBytes and GetSaveBytes
 * share one position, so RewindSaveBuffer has to run before each save or load pass, and reads must
 * come in the order of the writes. The check byte makes every stored byte sum to 0 modulo 256, so
 * any field changed after SetSavegameCheckByte fails CheckSavegameSum.
 */
#include "kernel/world/savegame.h"
#include "platform/little_endian.h"

#include <cstring>

#include "kernel/world/object_ids.h"
#include "kernel/world/player_record.h"
#include "kernel/world/system.h"

SaveRecord save_record;
int32_t save_buffer_used = 0;

const int16_t kKeyItemObjects[kKeyItemCount] = {141, 142, 110, 111, 112, 113, 129, 130, 131, 132, 126};

namespace {

constexpr int32_t kStartInfoSize = 15;
// The 22 kits of 15 bytes fill offsets 0 to 329, so the statistics start at 330.
constexpr int32_t kTimerAt = 330, kKillsAt = 334, kSecretsAt = 338, kLevelAt = 340;
constexpr int32_t kPickupsAt = 342, kCompletedAt = 343, kKeyItemsAt = 344, kCheckAt = 355;
constexpr int32_t kBufferAt = 356;
// The state buffer runs to the very end of the record: 356 + 10240 = 10596.
static_assert(kBufferAt + kSaveBufferSize == kSaveRecordSize);

constexpr int32_t kLevelHomeInfo = 0, kLevelFirst = 1, kLevelNoWeapons = 13;
constexpr int32_t kLoadedGameInfo = 21;

// Where the next state-buffer read or write goes.
int32_t save_position = 0;

LevelStartInfo& kit(int32_t level) { return save_record.start[level]; }

}   // namespace

// Signed ammo goes out as 16 unsigned bits and comes back through int16_t, so -1 is stored as
// 0xFFFF and read back as -1.
void SaveRecordToBytes(const SaveRecord& r, uint8_t* out) {
  for (int32_t i = 0; i < kStartInfoCount; ++i) {
    const LevelStartInfo& s = r.start[i];
    uint8_t* b = out + i * kStartInfoSize;
    StoreU16(b + 0, uint16_t(s.pistol_ammo));
    StoreU16(b + 2, uint16_t(s.magnum_ammo));
    StoreU16(b + 4, uint16_t(s.uzi_ammo));
    StoreU16(b + 6, uint16_t(s.shotgun_ammo));
    b[8] = s.small_medipacks;
    b[9] = s.large_medipacks;
    b[10] = s.artefact_count;
    b[11] = s.hands;
    b[12] = s.weapon;
    b[13] = s.flags;
    b[14] = s.spare;
  }
  StoreU32(out + kTimerAt, uint32_t(r.game_timer));
  StoreU32(out + kKillsAt, uint32_t(r.kills));
  StoreU16(out + kSecretsAt, r.secrets);
  StoreU16(out + kLevelAt, uint16_t(r.level_number));
  out[kPickupsAt] = r.pickups;
  out[kCompletedAt] = r.game_completed;
  std::memcpy(out + kKeyItemsAt, r.key_items, kKeyItemCount);
  out[kCheckAt] = r.check;
  std::memcpy(out + kBufferAt, r.buffer, kSaveBufferSize);
}

void SaveRecordFromBytes(const uint8_t* in, SaveRecord* r) {
  for (int32_t i = 0; i < kStartInfoCount; ++i) {
    LevelStartInfo& s = r->start[i];
    const uint8_t* b = in + i * kStartInfoSize;
    s.pistol_ammo = int16_t(LoadU16(b + 0));
    s.magnum_ammo = int16_t(LoadU16(b + 2));
    s.uzi_ammo = int16_t(LoadU16(b + 4));
    s.shotgun_ammo = int16_t(LoadU16(b + 6));
    s.small_medipacks = b[8];
    s.large_medipacks = b[9];
    s.artefact_count = b[10];
    s.hands = b[11];
    s.weapon = b[12];
    s.flags = b[13];
    s.spare = b[14];
  }
  r->game_timer = int32_t(LoadU32(in + kTimerAt));
  r->kills = int32_t(LoadU32(in + kKillsAt));
  r->secrets = LoadU16(in + kSecretsAt);
  r->level_number = int16_t(LoadU16(in + kLevelAt));
  r->pickups = in[kPickupsAt];
  r->game_completed = in[kCompletedAt];
  std::memcpy(r->key_items, in + kKeyItemsAt, kKeyItemCount);
  r->check = in[kCheckAt];
  std::memcpy(r->buffer, in + kBufferAt, kSaveBufferSize);
}

// Every kit first gets pistols with 1000 rounds and weapon 1; levels 0, 1 and 13 then take away
// parts of that.
void PrimeLevelStartInfo(int32_t level) {
  if (level < 0 || level >= kStartInfoCount) return;
  LevelStartInfo& s = kit(level);
  s.weapon = 1;
  s.pistol_ammo = 1000;
  s.flags |= kStartPistols;
  if (level == kLevelHomeInfo) {
    s.pistol_ammo = s.magnum_ammo = s.uzi_ammo = s.shotgun_ammo = 0;
    s.artefact_count = 0;
    s.hands = 0;
    s.weapon = 0;
    s.small_medipacks = s.large_medipacks = 0;
    // Only the top two flag bits survive here; the rest are replaced.
    s.flags = uint8_t((s.flags & 0xc0) | kStartAvailable | kStartHomeOutfit);
  } else if (level == kLevelFirst) {
    s.magnum_ammo = s.uzi_ammo = s.shotgun_ammo = 0;
    s.artefact_count = 0;
    s.hands = 0;
    s.small_medipacks = s.large_medipacks = 0;
    s.flags = uint8_t((s.flags & 0xc0) | kStartAvailable | kStartPistols);
  } else if (level == kLevelNoWeapons) {
    s.artefact_count = 0;
    s.weapon = 0;
    s.hands = 0;
    s.flags &= uint8_t(~(kStartAllGuns | kStartHomeOutfit));
  }
  // A completed game overrides the level cases above for every level but 0.
  if (save_record.game_completed && level != kLevelHomeInfo) {
    s.magnum_ammo = s.uzi_ammo = s.shotgun_ammo = 1234;
    s.weapon = 3;
    s.flags |= kStartAllGuns;
  }
}

void ResetAllStartInfo() {
  // A completed game keeps every kit as it is, availability included.
  if (save_record.game_completed) return;
  for (int32_t level = 0; level < kStartInfoCount; ++level) {
    PrimeLevelStartInfo(level);
    kit(level).flags &= uint8_t(~kStartAvailable);
  }
  // After the loop every kit is unavailable; only levels 0 and 1 are opened again.
  kit(0).flags |= kStartAvailable;
  kit(1).flags |= kStartAvailable;
}

void RewindSaveBuffer() {
  save_position = 0;
  save_buffer_used = 0;
}

void PutSaveBytes(const void* source, int32_t length) {
  // The count grows before the test, so reaching exactly 10240 bytes also stops: 10200 used plus
  // 40 gives 10240.
  save_buffer_used += length;
  if (save_buffer_used >= kSaveBufferSize) S_ExitWithMessage("FATAL: Savegame is too big to fit in buffer");
  std::memcpy(save_record.buffer + save_position, source, size_t(length));
  save_position += length;
}

void GetSaveBytes(void* destination, int32_t length) {
  // A damaged savegame may ask past the end: those bytes read as zeros.
  uint8_t* out = static_cast<uint8_t*>(destination);
  // From position 10230 a 20-byte read copies 10 bytes and zeroes 10; the position becomes 10250,
  // and later reads find 0 left.
  const int32_t left = save_position < kSaveBufferSize ? kSaveBufferSize - save_position : 0;
  const int32_t n = length < left ? length : left;
  if (n > 0) std::memcpy(out, save_record.buffer + save_position, size_t(n));
  if (length > n) std::memset(out + (n > 0 ? n : 0), 0, size_t(length - (n > 0 ? n : 0)));
  save_position += length;
  save_buffer_used += length;
}

namespace {
// Sums the stored form through one static buffer and keeps the low 8 bits.
uint32_t record_sum(const SaveRecord& record) {
  static uint8_t bytes[kSaveRecordSize];
  SaveRecordToBytes(record, bytes);
  uint32_t sum = 0;
  for (uint8_t b : bytes) sum += b;
  return sum & 0xff;
}
}   // namespace

void SetSavegameCheckByte() {
  // Zeroed first so the old check is not summed; with a sum of 0x37 the check becomes 0xC9, and
  // the total 0x100 reads as 0.
  save_record.check = 0;
  save_record.check = uint8_t(-record_sum(save_record));
}

int32_t CheckSavegameSum(const SaveRecord& record) { return record_sum(record) == 0 ? 1 : 0; }

int32_t SavedLevelNumber() { return save_record.level_number; }
int32_t IsGameCompleted() { return save_record.game_completed; }

int32_t GetGameTimer() { return save_record.game_timer; }
void SetGameTimer(int32_t frames) { save_record.game_timer = frames; }
uint16_t GetSecretsFound() { return save_record.secrets; }
void SetSecretsFound(uint16_t secrets) { save_record.secrets = secrets; }

// Only these four statistics are cleared; the kits, key items and level number stay.
void ClearLevelStatistics() {
  save_record.game_timer = 0;
  save_record.kills = 0;
  save_record.secrets = 0;
  save_record.pickups = 0;
}
