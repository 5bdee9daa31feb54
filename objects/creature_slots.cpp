// Creature slots, their path-search state and each creature's zone list.
#include "objects/creature_slots.h"

#include "kernel/world/camera.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/system.h"
#include "objects/creature_ai.h"

// Hands out a fixed set of AI records to creature items, each record owning a search node array of
// box_count entries from the game pool. AllocateCreatureSlots must run once box_count is known.
// FillCreatureSlot binds a record to an item, seeds its search settings, resets the search and
// builds the zone list. UnpauseBaddie takes a free slot or evicts the creature farthest from the
// camera. creature_slots and active_creature_count are shared with every caller; Fill, Release and
// eviction keep the count in step with the bound slots.
CreatureData* creature_slots = nullptr;
int32_t active_creature_count = 0;

namespace {

// Stored sizes the pool budget counts: the AI record and one search node.
constexpr int32_t kCreatureDataStoredSize = 64;
constexpr int32_t kLotNodeStoredSize = 8;

// Null for a missing item table or any number outside 0..kItemTableSize-1, so a free slot's -1 can
// be passed straight in.
Item* item_at(int16_t item_number) {
  if (!items || item_number < 0 || item_number >= kItemTableSize) return nullptr;
  return &items[item_number];
}

// Squared distance from the camera in units of 256, the measure by which
// the farthest creature gives up its slot.
int64_t camera_measure(const Item& item) {
  // Each axis difference is shifted right by 8 before squaring; e.g. dx 2560, dy 0, dz -512 gives
  // 10*10 + 0 + (-2)*(-2) = 104, and a negative such as -300 rounds down to -2.
  const int64_t dx = (int64_t(item.pose.x) - camera_state.pos.x) >> 8;
  const int64_t dy = (int64_t(item.pose.y) - camera_state.pos.y) >> 8;
  const int64_t dz = (int64_t(item.pose.z) - camera_state.pos.z) >> 8;
  return dx * dx + dy * dy + dz * dz;
}

// Per-object search settings made when a slot is bound.
void apply_object_lot(int16_t object, LOT* search) {
  // Runs after FillCreatureSlot's defaults, so each case overrides only the fields it names and
  // every other object keeps step 256, drop -256, kBoxBlocked and fly 0.
  switch (object) {
    case kObjSmallFlyer:
    case kObjAmphibianSwim:
    case 26:   // small flyer, amphibian in the water, and 26
      search->step = 20480;
      search->drop = -20480;
      search->fly = 16;
      break;
    case kObjLeaper:
    case kObjStalkerA:
    case kObjStalkerB:
    case kObjStalkerC:   // leaper, stalkers
      search->drop = -1024;
      break;
    case kObjClimbingBiter:   // climbing biter
      search->step = 512;
      search->drop = -1024;
      break;
    case kObjGiant:
    case kObjWingedBrute:
    case kObjCentaur:   // the largest: every blockable box counts
      search->blocked_mask = kBoxBlockable;
      break;
    default:
      break;
  }
}

}   // namespace

CreatureData* CreatureOf(const Item* item) { return item ? item->data.Get<CreatureData>() : nullptr; }

void AllocateCreatureSlots() {
  // Every slot starts free with its own node array of box_count entries, which is why this needs
  // box_count set first.
  creature_slots = game_malloc_records<CreatureData>(kCreatureSlotCount, kCreatureDataStoredSize, kMemCreatureData);
  for (int32_t i = 0; i < kCreatureSlotCount; ++i) {
    creature_slots[i].item_number = -1;
    creature_slots[i].search.nodes = game_malloc_records<LotNode>(box_count, kLotNodeStoredSize, kMemCreatureLot);
  }
  active_creature_count = 0;
}

// Returns 1 unconditionally; the fresh nodes are reset before use.
int32_t AllocateLot(LOT* search) {
  search->nodes = game_malloc_records<LotNode>(box_count, kLotNodeStoredSize, kMemCreatureLot);
  ResetLot(search);
  return 1;
}

void ResetLot(LOT* search) {
  // With no node array only these header fields are reset.
  search->head = search->tail = -1;
  search->search_stamp = 0;
  search->target_box = search->required_box = -1;
  if (!search->nodes) return;
  for (int32_t i = 0; i < box_count; ++i) {
    LotNode& node = search->nodes[i];
    node.via = -1;
    node.stamp = 0;
    node.next = -1;
  }
}

int32_t UnpauseBaddie(int16_t item_number, int32_t force) {
  Item* item = item_at(item_number);
  if (!item || !creature_slots) return 0;
  // An item already bound to a record counts as having a slot, and nothing changes.
  if (CreatureOf(item)) return 1;

  // The count says a slot is free, so the scan must find one; reaching the exit message means the
  // count and the slots disagree.
  if (active_creature_count < kCreatureSlotCount) {
    for (int32_t slot = 0; slot < kCreatureSlotCount; ++slot) {
      if (creature_slots[slot].item_number != -1) continue;
      FillCreatureSlot(item_number, slot);
      return 1;
    }
    S_ExitWithMessage("UnpauseBaddie() grimmer!");
  }

  // Without force a held creature is evicted only when strictly farther from the camera than the
  // asking one; with force any measure above 0 qualifies. The farthest wins, the lower slot on
  // ties: asking measure 64 against held 36, 100 and 81 picks the slot at 100.
  int64_t best = force ? 0 : camera_measure(*item);
  int32_t choice = -1;
  for (int32_t slot = 0; slot < kCreatureSlotCount; ++slot) {
    const Item* held = item_at(creature_slots[slot].item_number);
    if (!held) continue;
    const int64_t measure = camera_measure(*held);
    if (measure > best) {
      best = measure;
      choice = slot;
    }
  }
  // Nobody is farther than the asking creature, so it stays paused.
  if (choice < 0) return 0;

  CreatureData& record = creature_slots[choice];
  Item* evicted = item_at(record.item_number);
  // The evicted creature is paused and unbound before its record is reused, so it goes back to
  // asking for a slot as a paused item.
  SetItemStatus(evicted, kItemInvisible);
  evicted->data.Clear();
  record.item_number = -1;
  --active_creature_count;
  FillCreatureSlot(item_number, choice);
  return 1;
}

void FillCreatureSlot(int16_t item_number, int32_t slot) {
  Item* item = item_at(item_number);
  if (!item || !creature_slots || slot < 0 || slot >= kCreatureSlotCount) return;
  CreatureData& record = creature_slots[slot];
  // Binding comes first because BuildZoneBoxList reaches the record through CreatureOf; head_turn
  // goes with a count of 2, the head and neck pair that lie side by side in the record.
  item->data.Set(&record, &record.head_turn, 2);
  record.attitude = kAttitudeWander;
  record.neck_turn = 0;
  record.turn_limit = 182;
  record.flags = 0;
  // Defaults for every creature, which apply_object_lot then overrides by object.
  record.search.step = 256;
  record.search.drop = -256;
  record.search.blocked_mask = kBoxBlocked;
  record.search.fly = 0;
  record.item_number = item_number;
  record.head_turn = 0;
  apply_object_lot(item->object, &record.search);
  // ResetLot clears any earlier holder's search, and BuildZoneBoxList rebuilds the zone list for
  // this item's box.
  ResetLot(&record.search);
  BuildZoneBoxList(item_number);
  // The slot is not checked for being free; callers pass a free or just-emptied one.
  ++active_creature_count;
}

void ReleaseCreatureSlot(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item) return;
  CreatureData* record = CreatureOf(item);
  // The item's data is cleared even when it held no record; the count drops only when a record is
  // freed.
  item->data.Clear();
  if (!record) return;
  record->item_number = -1;
  --active_creature_count;
}

void BuildZoneBoxList(int16_t item_number) {
  Item* item = item_at(item_number);
  CreatureData* record = CreatureOf(item);
  if (!record) return;
  LOT& search = record->search;
  int16_t* const* table = ZoneTablesOf(search);
  // The item's box is refreshed here; a box below 0 or no node array leaves an empty list.
  item->box = ItemBoxOf(*item);
  search.zone_count = 0;
  if (item->box < 0 || !search.nodes) return;
  // A missing table gives zone 0, and its comparison below is skipped.
  const int16_t normal = table[0] ? table[0][item->box] : 0;
  const int16_t flipped = table[1] ? table[1][item->box] : 0;
  for (int32_t i = 0; i < box_count; ++i) {
    // A box joins when it shares the creature's zone in either table. With creature zones 3 and 7,
    // a box with normal zone 3 joins, and so does one with normal zone 4 and flipped zone 7.
    // Entries fill the first zone_count nodes in box order.
    const bool same = (table[0] && table[0][i] == normal) || (table[1] && table[1][i] == flipped);
    if (!same) continue;
    search.nodes[search.zone_count].zone_box = int16_t(i);
    ++search.zone_count;
  }
}

int32_t GetCreatureSaveFields(int16_t item_number, CreatureSaveFields* out) {
  const CreatureData* record = CreatureOf(item_at(item_number));
  // out is left unchanged when there is no record.
  if (!record) return 0;
  *out = CreatureSaveFields{record->head_turn, record->neck_turn, record->turn_limit, record->flags, record->attitude};
  return 1;
}

void CreatureSlotsToProgramStart() {
  // Only the pointer and count are reset; the records and node arrays are not touched here.
  creature_slots = nullptr;
  active_creature_count = 0;
}
