// Floor and ceiling heights at a point: the sector's height, its slope and
// the floor or ceiling routines of the objects its triggers name.
#include "kernel/world/floor_data.h"

#include <cstdio>

#include "kernel/world/floor_words.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_types.h"
#include "kernel/world/system.h"
#include "kernel/world/triggers.h"

const uint16_t* last_trigger_entry = nullptr;
int32_t floor_slope_kind = 0;
int32_t gentle_slopes_only = 0;

void FloorDataToProgramStart() {
  last_trigger_entry = nullptr;
  floor_slope_kind = 0;
  gentle_slopes_only = 0;
}

namespace {

// Copies the text into message_buffer and ends the program there; because it never returns, the
// switch defaults that call it need no break.
[[noreturn]] void fatal(const char* text) {
  std::snprintf(message_buffer, sizeof message_buffer, "%s", text);
  S_ExitWithMessage(message_buffer);
}

// Follows room_below links, taking the sector at the same x and z in each lower room, and stops
// after room_count hops so a loop of links cannot spin forever.
const Sector* bottom_sector(const Sector* sector, int32_t x, int32_t z) {
  for (int32_t hops = 0; sector->room_below != kNoRoom && hops < room_count; ++hops)
    sector = RoomSectorAt(rooms[sector->room_below], x, z);
  return sector;
}

const Sector* top_sector(const Sector* sector, int32_t x, int32_t z) {
  for (int32_t hops = 0; sector->room_above != kNoRoom && hops < room_count; ++hops)
    sector = RoomSectorAt(rooms[sector->room_above], x, z);
  return sector;
}

bool steep(int32_t tx, int32_t tz) { return tx > 2 || tx < -2 || tz > 2 || tz < -2; }

struct Offsets {
  int32_t xo, xr, zo, zr;   // distance from the sector's low and high edge
};
// Offsets inside the 1024-unit span measured from each edge: x 1100 gives xo 76 and xr
// (1023-1100)&1023 = 947, and the two always sum to 1023.
Offsets offsets(int32_t x, int32_t z) { return {x & 1023, (1023 - x) & 1023, z & 1023, (1023 - z) & 1023}; }

// The item an object action names, when it names one of the table.
Item* action_item(int32_t argument) {
  // The argument is masked, so it is never negative; with no table, or an index past the level's
  // items, the result is null and the action is skipped.
  if (items == nullptr || argument >= level_item_count) return nullptr;
  return &items[argument];
}

// Walks a trigger's actions from the word after the trigger word, calling
// `routine` of the ObjectType of every object action's item.
template <class Pick>
void visit_object_actions(FloorWordReader& reader, Pick pick, int32_t x, int32_t y, int32_t z, int16_t* height) {
  for (;;) {
    uint16_t action = reader.Next();
    const int32_t kind = (action >> kActionShift) & kActionKindMask;
    if (kind == kActionObject) {
      Item* item = action_item(action & kActionArgumentMask);
      if (item && item->object >= 0 && item->object < kObjectTypeCount) {
        const auto routine = pick(object_types[item->object]);
        if (routine) routine(item, x, y, z, height);
      }
    } else if (kind == kActionCamera) {
      action = reader.Next();   // the end bit sits in the camera's extra word
    }
    if (action & kActionLast) return;
  }
}

}   // namespace

const uint16_t* SectorFloorData(const Sector* sector) {
  if (sector->floor_index == 0 || sector->floor_index >= floor_word_count) return nullptr;
  return floor_words + sector->floor_index;
}

// Both globals are cleared first so they describe only this call; the height starts at the lowest
// sector's floor in 256-unit steps and is returned unchanged when that sector has no floor data.
int16_t GetHeight(const Sector* sector, int32_t x, int32_t y, int32_t z) {
  floor_slope_kind = 0;
  sector = bottom_sector(sector, x, z);
  int16_t h = int16_t(sector->floor * 256);
  last_trigger_entry = nullptr;
  if (SectorFloorData(sector) == nullptr) return h;

  const Offsets o = offsets(x, z);
  FloorWordReader reader{sector->floor_index};
  while (reader.More()) {
    const uint16_t* entry = reader.Here();
    const uint16_t header = reader.Next();
    switch (header & kFloorTypeMask) {
      case kFloorPortal:
      case kCeilingSlope:
        reader.Next();
        break;
      case kFloorSlope: {
        const uint16_t tilt = reader.Next();
        const int32_t tz = int8_t(tilt >> 8);
        const int32_t tx = int8_t(tilt & 0xff);
        // In gentle-only mode a steep tilt is ignored entirely, which leaves the height flat and
        // floor_slope_kind at 0.
        if (gentle_slopes_only && steep(tx, tz)) break;
        floor_slope_kind = steep(tx, tz) ? 2 : 1;
        int32_t v = h;
        // Tilt 0x01FE gives tz 1 and tx -2; at xo 512 and zr 511 the z part adds (1*511)>>2 = 127
        // and the x part adds -((-2*512)>>2) = 256, so h grows by 383.
        v += tz >= 0 ? (tz * o.zr) >> 2 : -((tz * o.zo) >> 2);
        v += tx >= 0 ? (tx * o.xr) >> 2 : -((tx * o.xo) >> 2);
        h = int16_t(v);
        break;
      }
      case kFloorTrigger:
        // Only the first trigger is recorded, while a deadly entry overwrites whatever came before
        // it.
        if (last_trigger_entry == nullptr) last_trigger_entry = entry;
        reader.Next();   // the trigger word
        // Each named object's floor routine may rewrite h through the pointer, in action order, so
        // a later object sees an earlier one's change.
        visit_object_actions(
            reader, [](const ObjectType& t) { return t.floor; }, x, y, z, &h);
        break;
      case kFloorDeadly:
        last_trigger_entry = entry;
        break;
      default:
        fatal("GetHeight(): Unknown type");
    }
    if (header & kFloorLastEntry) break;
  }
  return h;
}

// Starts from the topmost sector reached through room_above links; the ceiling slope is read from
// the first entry, or from the second when the first is a floor slope not marked last.
int16_t GetCeiling(const Sector* sector, int32_t x, int32_t y, int32_t z) {
  const Sector* top = top_sector(sector, x, z);
  int16_t c = int16_t(top->ceiling * 256);
  const Offsets o = offsets(x, z);

  if (SectorFloorData(top) != nullptr) {
    FloorWordReader reader{top->floor_index};
    uint16_t header = reader.Next();
    if ((header & kFloorTypeMask) == kFloorSlope && !(header & kFloorLastEntry)) {
      reader.Next();
      header = reader.Next();
    }
    if ((header & kFloorTypeMask) == kCeilingSlope) {
      const uint16_t tilt = reader.Next();
      const int32_t tz = int8_t(tilt >> 8);
      const int32_t tx = int8_t(tilt & 0xff);
      if (!(gentle_slopes_only && steep(tx, tz))) {
        int32_t v = c;
        // The ceiling tilt only lowers the value, where the floor tilt only raises it: tz 1 at zr
        // 767 takes off (1*767)>>2 = 191, and tz -1 at zo 256 takes off 64.
        v += tz >= 0 ? -((tz * o.zr) >> 2) : (tz * o.zo) >> 2;
        v += tx >= 0 ? -((tx * o.xo) >> 2) : (tx * o.xr) >> 2;
        c = int16_t(v);
      }
    }
  }

  // The object routines come from the bottom sector's triggers, the same ones GetHeight reads, so
  // an object named by a floor trigger can also change the ceiling.
  const Sector* bottom = bottom_sector(sector, x, z);
  if (SectorFloorData(bottom) == nullptr) return c;
  FloorWordReader reader{bottom->floor_index};
  while (reader.More()) {
    const uint16_t header = reader.Next();
    switch (header & kFloorTypeMask) {
      case kFloorPortal:
      case kFloorSlope:
      case kCeilingSlope:
        reader.Next();
        break;
      case kFloorTrigger:
        reader.Next();
        visit_object_actions(
            reader, [](const ObjectType& t) { return t.ceiling; }, x, y, z, &c);
        break;
      case kFloorDeadly:
        break;
      default:
        fatal("GetCeiling(): Unknown type");
    }
    if (header & kFloorLastEntry) break;
  }
  return c;
}

// A leading floor slope, and then a ceiling slope, are skipped with their data words only when the
// header word equals the bare type; an entry marked last therefore ends the search at the portal
// test.
bool SectorPortal(const Sector* sector, int32_t* room) {
  if (SectorFloorData(sector) == nullptr) return false;
  FloorWordReader reader{sector->floor_index};
  uint16_t header = reader.Next();
  if (header == kFloorSlope) {
    reader.Next();
    header = reader.Next();
  }
  if (header == kCeilingSlope) {
    reader.Next();
    header = reader.Next();
  }
  if ((header & kFloorTypeMask) != kFloorPortal) return false;
  *room = reader.Next();
  return true;
}

int32_t SectorPortalRoom(const Sector* sector) {
  int32_t room = 255;
  return SectorPortal(sector, &room) ? room : 255;
}
