// Inventory contents: the thirty ring item records, the main and keys rings
// with their quantities, and giving, counting and taking items.
#include <array>

#include "frontend/inventory.h"
#include "kernel/world/items.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/player_record.h"
#include "kernel/world/system.h"

namespace {

// Every mesh bit set, so the whole model is drawn; the Compass (0x5) and Game (0x13) records show
// only some of their meshes.
constexpr uint32_t kAllMeshes = 0xFFFFFFFF;

// Starts from a value-initialised record, so frame, goal_frame, frame_countdown, the moving tilt,
// pitch, spin, height and depth, and height_open all begin at zero; only the listed constants and
// a step and delay of 1 are set.
constexpr RingItem record(const char* name, int16_t object, int16_t frames, int16_t open_frame, int16_t tilt_open,
                          int16_t pitch_open, int16_t spin_target, int32_t depth_open, uint32_t mesh_mask,
                          int16_t order) {
  RingItem r{};
  r.name = name;
  r.object_id = object;
  r.frame_count = frames;
  r.open_frame = open_frame;
  r.frame_step = 1;
  r.frame_delay = 1;
  r.tilt_open = tilt_open;
  r.pitch_open = pitch_open;
  r.spin_target = spin_target;
  r.depth_open = depth_open;
  r.default_mesh_mask = mesh_mask;
  r.mesh_mask = mesh_mask;
  r.display_order = order;
  return r;
}

constexpr int16_t kControlsPitchOpen = 1536;
// Where the records of the fixed rings sit in the table.
constexpr int32_t kCompassRecord = 0;
// These indices must match the order of kRecords below: 24 is the "Game" record that the options
// ring uses as its passport, and record 28, Gamma, is on no fixed ring.
constexpr int32_t kPassportRecord = 24;
constexpr int32_t kDetailRecord = 25;
constexpr int32_t kSoundRecord = 26;
constexpr int32_t kControlsRecord = 27;
constexpr int32_t kHomeRecord = 29;
constexpr int16_t kControlsPitchOpenSoftware = -12288;

// A display_order of 100 or more sends a record to the keys ring; lower orders go to the main
// ring, where each weapon and its ammunition share an order (Shotgun and Shotgun Shells are both
// 2).
constexpr std::array<RingItem, kRingItemCount> kRecords = {
    record("Compass", kObjCompass, 25, 10, 4352, -8192, 0, 456, 0x5, 0),
    record("Pistols", kObjPistolsItem, 12, 11, 3200, -3808, 0, 296, kAllMeshes, 1),
    record("Shotgun", kObjShotgunItem, 13, 12, 3200, 0, -8192, 296, kAllMeshes, 2),
    record("Magnums", kObjMagnumsItem, 12, 11, 3200, -3808, 0, 296, kAllMeshes, 3),
    record("Uzis", kObjUzisItem, 13, 12, 3200, -3808, 0, 296, kAllMeshes, 4),
    record("Pistol Clips", kObjPistolAmmoItem, 1, 0, 3200, -3808, 0, 296, kAllMeshes, 1),
    record("Shotgun Shells", kObjShotgunAmmoItem, 1, 0, 3200, -3808, 0, 296, kAllMeshes, 2),
    record("Magnum Clips", kObjMagnumAmmoItem, 1, 0, 3200, -3808, 0, 296, kAllMeshes, 3),
    record("Uzi Clips", kObjUziAmmoItem, 1, 0, 3200, -3808, 0, 296, kAllMeshes, 4),
    record("Grenade", kObjGrenadeItem, 15, 14, 5024, 0, 0, 368, kAllMeshes, 5),
    record("Small Medi Pack", kObjSmallMedipackItem, 26, 25, 4032, -7296, -4096, 216, kAllMeshes, 7),
    record("Large Medi Pack", kObjLargeMedipackItem, 20, 19, 3616, -8160, -4096, 352, kAllMeshes, 6),
    record("Lead Bar", kObjLeadBarItem, 1, 0, 3616, -8160, -4096, 352, kAllMeshes, 100),
    record("Pickup", kObjExtraPickupItem1, 1, 0, 7200, -4352, 0, 256, kAllMeshes, 111),
    record("Pickup", kObjExtraPickupItem2, 1, 0, 7200, -4352, 0, 256, kAllMeshes, 110),
    record("Sunheart", kObjArtefactItem, 1, 0, 7200, -4352, 0, 256, kAllMeshes, 109),
    record("Puzzle", kObjPuzzleItem1, 1, 0, 7200, -4352, 0, 256, kAllMeshes, 108),
    record("Puzzle", kObjPuzzleItem2, 1, 0, 7200, -4352, 0, 256, kAllMeshes, 107),
    record("Puzzle", kObjPuzzleItem3, 1, 0, 7200, -4352, 0, 256, kAllMeshes, 106),
    record("Puzzle", kObjPuzzleItem4, 1, 0, 7200, -4352, 0, 256, kAllMeshes, 105),
    record("Key", kObjKeyItem1, 1, 0, 7200, -4352, 0, 256, kAllMeshes, 101),
    record("Key", kObjKeyItem2, 1, 0, 7200, -4352, 0, 256, kAllMeshes, 102),
    record("Key", kObjKeyItem3, 1, 0, 7200, -4352, 0, 256, kAllMeshes, 103),
    record("Key", kObjKeyItem4, 1, 0, 7200, -4352, 0, 256, kAllMeshes, 104),
    record("Game", kObjGameItem, 30, 14, 4640, -4320, 0, 384, 0x13, 0),
    record("Detail Levels", kObjDetailItem, 1, 0, 4224, -6720, 0, 424, kAllMeshes, 1),
    record("Sound", kObjSoundItem, 1, 0, 4832, -2336, 0, 368, kAllMeshes, 2),
    record("Controls", kObjControlsItem, 1, 0, 5504, kControlsPitchOpen, 0, 352, kAllMeshes, 3),
    record("Gamma", kObjGammaItem, 1, 0, 3904, 0, 0, 440, kAllMeshes, 4),
    record("Vessa's Home", kObjHomeItem, 1, 0, 4640, -4320, 0, 384, kAllMeshes, 5),
};

// Weapons that fold their ammunition boxes into shots when picked up.
struct GunRule {
  // Both fields are compared against InventoryIdOf results in GiveInventoryItem.
  int16_t gun;      // inventory number
  int16_t box;      // inventory number of its ammunition box
  // Passed with box_pickup to SwapObjectIdEverywhere once the gun is carried.
  int16_t pickup;   // the gun's pickup object, swapped for the box's
  int16_t box_pickup;
  // With 12 for the shotgun, picking it up while holding two shell boxes gives 12 + 12 + 12 = 36
  // shots.
  int32_t shots;   // per box, and for the gun itself
};
// The pistols have no rule, so they fall through to a plain ring insert.
constexpr GunRule kGunRules[] = {
    {kInvShotgun, kInvShotgunShells, kObjShotgunPickup, kObjShotgunAmmo, 12},
    {kInvMagnums, kInvMagnumClips, kObjMagnumsPickup, kObjMagnumAmmo, 50},
    {kInvUzis, kInvUziClips, kObjUzisPickup, kObjUziAmmo, 100},
};

// Null for any number outside kGunRules' guns; GiveInventoryItem only calls it with those.
int32_t* shots_of(int16_t gun) {
  switch (gun) {
    case kInvShotgun:
      return &player.shotgun_ammo.shots;
    case kInvMagnums:
      return &player.magnum_ammo.shots;
    case kInvUzis:
      return &player.uzi_ammo.shots;
    default:
      return nullptr;
  }
}

// Ring and index of an inventory number; false when neither ring holds it.
bool find(int32_t id, bool* keys_ring, int32_t* index) {
  // The main ring is searched first, and the first matching slot is the one reported.
  for (int32_t i = 0; i < main_ring_count; ++i)
    if (main_ring_items[i]->object_id == id) {
      *keys_ring = false;
      *index = i;
      return true;
    }
  for (int32_t i = 0; i < keys_ring_count; ++i)
    if (keys_ring_items[i]->object_id == id) {
      *keys_ring = true;
      *index = i;
      return true;
    }
  return false;
}

}   // namespace

// The live, mutable copy: ApplyProgramItemLooks edits it and every ring pointer points into it, so
// it must outlive the rings.
std::array<RingItem, kRingItemCount> ring_item_records = kRecords;

// At start the main ring holds only the Compass in slot 0 with quantity 1.
int16_t main_ring_count = 1, main_ring_current = 0;
int16_t main_ring_qty[kRingListSize + 1] = {1};
RingItem* main_ring_items[kRingListSize] = {&ring_item_records[kCompassRecord]};
int16_t keys_ring_count = 0, keys_ring_current = 0;
int16_t keys_ring_qty[kRingListSize] = {};
RingItem* keys_ring_items[kRingListSize] = {};
// With a count of 4, the Home record in the fifth slot lies past the end the count marks.
int16_t options_ring_count = 4, options_ring_current = 0;
RingItem* options_ring_items[kOptionsRingSize] = {
    &ring_item_records[kPassportRecord], &ring_item_records[kControlsRecord], &ring_item_records[kDetailRecord],
    &ring_item_records[kSoundRecord], &ring_item_records[kHomeRecord]};

// clang-format off
#define KELV_ROW(n) {n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n}
// Indexed [row][level]; rows 0 and 6 name items for levels 1 to 7, and every other entry repeats
// its row's generic name through KELV_ROW.
const char* const level_item_names[10][22] = {
    // Puzzle item 1 by level.
    {"Puzzle", "Frost Gem", "Cistern Wheel", "Ash Idol", "Warden Seal", "Amber Gear", "Chapel Bell", "Cinder Idol",
     "Puzzle", "Puzzle", "Puzzle", "Puzzle", "Puzzle", "Puzzle", "Puzzle", "Puzzle", "Puzzle", "Puzzle", "Puzzle",
     "Puzzle", "Puzzle", "Puzzle"},
    KELV_ROW("Puzzle"),
    KELV_ROW("Puzzle"),
    KELV_ROW("Puzzle"),
    // Pickups 1 and 2.
    KELV_ROW("Pickup"),
    KELV_ROW("Pickup"),
    // Keys 1-4.
    {"Key", "Frost Key", "Cistern Key", "Ash Key", "Warden Key", "Amber Key", "Chapel Key", "Cinder Key", "Key",
     "Key", "Key", "Key", "Key", "Key", "Key", "Key", "Key", "Key", "Key", "Key", "Key", "Key"},
    KELV_ROW("Key"),
    KELV_ROW("Key"),
    KELV_ROW("Key"),
};
#undef KELV_ROW
// clang-format on

RingItem* RingItemOf(int16_t object_id) {
  // Linear search of the 30 records; the pointer stays valid because the table is a static array.
  for (RingItem& r : ring_item_records)
    if (r.object_id == object_id) return &r;
  return nullptr;
}

void InventoryItemsToProgramStart() {
  // Copying kRecords back also undoes ApplyProgramItemLooks, so that must be run again afterwards
  // to keep the software program's Controls pitch.
  ring_item_records = kRecords;
  options_ring_count = 4;
  options_ring_current = 0;
  main_ring_items[0] = &ring_item_records[kCompassRecord];
  main_ring_qty[0] = 1;
  // Leaves the Compass as the only main ring item; quantities in unused slots are not cleared,
  // since InsertRingItem sets 1 on every insert.
  ClearInventory();
}

void ApplyProgramItemLooks() {
  ring_item_records[kControlsRecord].pitch_open = software_only_build ? kControlsPitchOpenSoftware : kControlsPitchOpen;
}

// Both the pickup form and the carried form of an object map to one number: weapons, ammunition,
// medipacks, the lead bar and the artefact map to kInv numbers, while puzzles, keys and extra
// pickups map to their own item object numbers.
int32_t InventoryIdOf(int32_t object) {
  switch (object) {
    case kObjPistolsPickup:
    case kObjPistolsItem:
      return kInvPistols;
    case kObjShotgunPickup:
    case kObjShotgunItem:
      return kInvShotgun;
    case kObjMagnumsPickup:
    case kObjMagnumsItem:
      return kInvMagnums;
    case kObjUzisPickup:
    case kObjUzisItem:
      return kInvUzis;
    case kObjShotgunAmmo:
    case kObjShotgunAmmoItem:
      return kInvShotgunShells;
    case kObjMagnumAmmo:
    case kObjMagnumAmmoItem:
      return kInvMagnumClips;
    case kObjUziAmmo:
    case kObjUziAmmoItem:
      return kInvUziClips;
    case kObjGrenade:
    case kObjGrenadeItem:
      return kInvGrenade;
    case kObjSmallMedipack:
    case kObjSmallMedipackItem:
      return kInvSmallMedipack;
    case kObjLargeMedipack:
    case kObjLargeMedipackItem:
      return kInvLargeMedipack;
    case kObjPuzzle1:
    case kObjPuzzleItem1:
      return kObjPuzzleItem1;
    case kObjPuzzle2:
    case kObjPuzzleItem2:
      return kObjPuzzleItem2;
    case kObjPuzzle3:
    case kObjPuzzleItem3:
      return kObjPuzzleItem3;
    case kObjPuzzle4:
    case kObjPuzzleItem4:
      return kObjPuzzleItem4;
    case kObjLeadBar:
    case kObjLeadBarItem:
      return kInvLeadBar;
    case kObjKey1:
    case kObjKeyItem1:
      return kObjKeyItem1;
    case kObjKey2:
    case kObjKeyItem2:
      return kObjKeyItem2;
    case kObjKey3:
    case kObjKeyItem3:
      return kObjKeyItem3;
    case kObjKey4:
    case kObjKeyItem4:
      return kObjKeyItem4;
    case kObjExtraPickup1:
    case kObjExtraPickupItem1:
      return kObjExtraPickupItem1;
    case kObjExtraPickup2:
    case kObjExtraPickupItem2:
      return kObjExtraPickupItem2;
    case kObjArtefact:
    case kObjArtefactDrop:
    case kObjArtefactItem:
      return kInvArtefact;
    default:
      return -1;
  }
}

// Unknown objects are ignored, and a kind already on a ring only gains one in quantity, before any
// gun rule runs.
void GiveInventoryItem(int16_t object) {
  const int32_t id = InventoryIdOf(object);
  if (id < 0) return;
  bool keys;
  int32_t index;
  if (find(id, &keys, &index)) {
    ++(keys ? keys_ring_qty : main_ring_qty)[index];
    return;
  }
  // Each rule is checked for both its gun and its box before falling through to a plain insert.
  for (const GunRule& g : kGunRules) {
    if (id == g.gun) {
      int32_t* shots = shots_of(g.gun);
      // Every held box is emptied into the gun's shots; the loop ends because each
      // TakeInventoryItem lowers the count by one until the entry leaves the ring.
      while (CountInventoryItem(g.box) > 0) {
        TakeInventoryItem(g.box);
        *shots += g.shots;
      }
      *shots += g.shots;
      // The ammunition boxes have been removed from the ring by now, so only the gun shows.
      InsertRingItem(RingItemOf(g.gun));
      SwapObjectIdEverywhere(g.pickup, g.box_pickup);
      return;
    }
    // A box picked up while the gun is held becomes shots directly and gets no ring entry; without
    // the gun it is carried until the gun is found.
    if (id == g.box) {
      if (CountInventoryItem(g.gun) > 0) *shots_of(g.gun) += g.shots;
      else InsertRingItem(RingItemOf(g.box));
      return;
    }
  }
  // The grenade and the pistol clips are never carried.
  if (id == kInvGrenade || id == kInvPistolClips) return;
  // Callers rely on the find above: inserting a kind already present would give it a second slot.
  InsertRingItem(RingItemOf(int16_t(id)));
}

void InsertRingItem(RingItem* item) {
  if (item == nullptr) return;
  // Records ordered 100 and above (keys, puzzles, pickups, lead bar, artefact) go to the keys
  // ring.
  const bool keys = item->display_order >= kKeysRingOrder;
  RingItem** list = keys ? keys_ring_items : main_ring_items;
  int16_t* qty = keys ? keys_ring_qty : main_ring_qty;
  int16_t& count = keys ? keys_ring_count : main_ring_count;
  if (count >= kRingListSize) return;   // the rings hold every kind there is; never full
  int32_t at = 0;
  while (at < count && item->display_order >= list[at]->display_order) ++at;
  // Shifts the tail one slot up so quantities stay paired with their items.
  for (int32_t i = count; i > at; --i) {
    list[i] = list[i - 1];
    qty[i] = qty[i - 1];
  }
  list[at] = item;
  qty[at] = 1;
  ++count;
}

int32_t CountInventoryItem(int16_t object) {
  bool keys;
  int32_t index;
  // An object on neither ring counts as 0, including objects InventoryIdOf does not know.
  if (!find(InventoryIdOf(object), &keys, &index)) return 0;
  return (keys ? keys_ring_qty : main_ring_qty)[index];
}

// Returns 1 whether the item was only decremented or removed, and 0 when nothing was held.
int32_t TakeInventoryItem(int16_t object) {
  bool keys;
  int32_t index;
  if (!find(InventoryIdOf(object), &keys, &index)) return 0;
  RingItem** list = keys ? keys_ring_items : main_ring_items;
  int16_t* qty = keys ? keys_ring_qty : main_ring_qty;
  int16_t& count = keys ? keys_ring_count : main_ring_count;
  // When the last one goes, later entries shift down to close the gap; the ring's current index is
  // left as it was.
  if (--qty[index] <= 0) {
    for (int32_t i = index; i + 1 < count; ++i) {
      list[i] = list[i + 1];
      qty[i] = qty[i + 1];
    }
    --count;
  }
  return 1;
}

// Only the counts are reset: entries past them become unreachable, the Compass survives in main
// slot 0, and the player's shot counters are untouched.
void ClearInventory() {
  main_ring_count = 1;
  main_ring_current = 0;
  keys_ring_count = 0;
  keys_ring_current = 0;
}
