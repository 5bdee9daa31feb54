// Floor data: the per-sector word stream of slopes, sideways portals, deadly
// floors and triggers, and the floor and ceiling heights read through it.
#pragma once
#include <cstdint>

struct Sector;

extern int32_t rooms_flipped;             // 1 while the flipped rooms are swapped in
extern int32_t flip_switches[10];         // code bits 0x3e00 and once bit 0x100
extern int16_t music_trigger_flags[64];   // per track: code bits and played-once bit

// Floor-data entry types (header bits 0-7).
enum FloorDataType : int32_t {
  kFloorPortal = 1,
  kFloorSlope = 2,
  kCeilingSlope = 3,
  kFloorTrigger = 4,
  kFloorDeadly = 5,
};
constexpr uint16_t kFloorTypeMask = 0x00ff;
constexpr uint16_t kFloorLastEntry = 0x8000;
constexpr int32_t kFloorConditionShift = 8;
constexpr uint16_t kFloorConditionMask = 0x3f;   // after the shift

// The trigger or deadly-floor entry met by the last GetHeight (null none);
// valid until the next GetHeight.
extern const uint16_t* last_trigger_entry;
// 0 flat, 1 sloped, 2 steep (a tilt above 2), set by the last GetHeight.
extern int32_t floor_slope_kind;
// While set, GetHeight and GetCeiling leave steep slopes out (the camera).
extern int32_t gentle_slopes_only;

// Floor height at a point of `sector` (y grows downwards; kNoFloor none).
// Follows the rooms below, applies the floor slope and lets objects named by
// the sector's triggers (bridges, trapdoors) change it.
int16_t GetHeight(const Sector* sector, int32_t x, int32_t y, int32_t z);
// Ceiling height at a point of `sector`.
int16_t GetCeiling(const Sector* sector, int32_t x, int32_t y, int32_t z);
// The room the sector opens into sideways, or 255 (which is also a room's
// number in a level of more rooms: ask SectorPortal when that matters).
int32_t SectorPortalRoom(const Sector* sector);
// True when the sector's floor data opens sideways into a room (`room`).
bool SectorPortal(const Sector* sector, int32_t* room);

// The sector's first floor-data word, or null when it has none (or the index
// lies outside the table).
const uint16_t* SectorFloorData(const Sector* sector);

void FloorDataToProgramStart();   // program-start values of this module's globals
