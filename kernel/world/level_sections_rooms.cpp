// Section readers for the rooms and the floor data.
#include <cstring>
#include <initializer_list>

#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/system.h"
#include "render/geometry/view_window.h"

namespace {

int32_t cut_short(const char* reader) { return LevelFail("%s(): Level file is cut short", reader); }

// Reads an int16 count that must not be negative.
bool read_count16(LevelFile* file, int16_t* count) { return LevelReadI16(file, count) && *count >= 0; }

int32_t read_room(LevelFile* file, Room* room) {
  int32_t words = 0;
  if (!LevelReadI32(file, &room->x) || !LevelReadI32(file, &room->z) || !LevelReadI32(file, &room->floor_bottom) ||
      !LevelReadI32(file, &room->ceiling_top) || !LevelReadI32(file, &words) || !LevelHolds(file, words, 2))
    return cut_short("LoadRoom");
  room->y = 0;
  room->mesh_word_count = words;
  room->mesh = static_cast<int16_t*>(game_malloc(words * 2, kMemRoomMesh));
  if (!LevelReadWords16(file, room->mesh, words)) return cut_short("LoadRoom");

  int16_t count = 0;
  if (!read_count16(file, &count) || !LevelHolds(file, count, 32)) return cut_short("LoadRoom");
  room->portal_count = count;
  room->portals = nullptr;
  if (count > 0) {
    // The budget counts the block as the count word followed by the portals.
    room->portals = static_cast<Portal*>(
        game_malloc_aligned(count * 32 + 2, size_t(count) * sizeof(Portal), alignof(Portal), kMemRoomDoor));
    Portal* portals = room->portals;
    if (!LevelReadRecords(file, count, 32, [portals](int64_t i, const uint8_t* b) {
          Portal& p = portals[i];
          p.adjoining_room = LoadI16(b);
          p.normal_x = LoadI16(b + 2);
          p.normal_y = LoadI16(b + 4);
          p.normal_z = LoadI16(b + 6);
          for (int c = 0; c < 4; ++c) {
            p.corners[c].x = LoadI16(b + 8 + c * 6);
            p.corners[c].y = LoadI16(b + 10 + c * 6);
            p.corners[c].z = LoadI16(b + 12 + c * 6);
          }
        }))
      return cut_short("LoadRoom");
  }

  if (!LevelReadI16(file, &room->z_size) || !LevelReadI16(file, &room->x_size)) return cut_short("LoadRoom");
  if (room->z_size <= 0 || room->x_size <= 0)
    return LevelFail("LoadRoom(): Bad sector grid %d x %d", room->x_size, room->z_size);
  const int64_t sectors = int64_t(room->z_size) * room->x_size;
  if (!LevelHolds(file, sectors, 8)) return cut_short("LoadRoom");
  room->sectors = game_malloc_records<Sector>(int32_t(sectors), 8, kMemRoomFloor);
  Sector* grid = room->sectors;
  if (!LevelReadRecords(file, sectors, 8, [grid](int64_t i, const uint8_t* b) {
        Sector& s = grid[i];
        s.floor_index = LoadU16(b);
        s.box = LoadU16(b + 2);
        s.room_below = b[4];
        s.floor = int8_t(b[5]);
        s.room_above = b[6];
        s.ceiling = int8_t(b[7]);
      }))
    return cut_short("LoadRoom");

  if (!LevelReadI16(file, &room->ambient_shade)) return cut_short("LoadRoom");

  if (!read_count16(file, &count) || !LevelHolds(file, count, 18)) return cut_short("LoadRoom");
  room->light_count = count;
  room->lights = nullptr;
  if (count > 0) {
    room->lights = game_malloc_records<RoomLight>(count, 18, kMemRoomLights);
    RoomLight* lights = room->lights;
    if (!LevelReadRecords(file, count, 18, [lights](int64_t i, const uint8_t* b) {
          lights[i] = {LoadI32(b), LoadI32(b + 4), LoadI32(b + 8), LoadI16(b + 12), LoadI32(b + 14)};
        }))
      return cut_short("LoadRoom");
  }

  if (!read_count16(file, &count) || !LevelHolds(file, count, 18)) return cut_short("LoadRoom");
  room->static_count = count;
  room->statics = nullptr;
  if (count > 0) {
    room->statics = game_malloc_records<StaticMeshInstance>(count, 18, kMemRoomStaticMeshInfos);
    StaticMeshInstance* statics = room->statics;
    if (!LevelReadRecords(file, count, 18, [statics](int64_t i, const uint8_t* b) {
          statics[i] = {LoadI32(b), LoadI32(b + 4), LoadI32(b + 8), LoadI16(b + 12), LoadI16(b + 14), LoadU16(b + 16)};
        }))
      return cut_short("LoadRoom");
  }

  if (!LevelReadI16(file, &room->flipped_room) || !LevelReadU16(file, &room->flags)) return cut_short("LoadRoom");

  room->in_draw_list = 0;
  room->first_item = -1;
  room->first_effect = -1;
  room->bound_left = int16_t(window_max_x);
  room->bound_right = 0;
  room->bound_top = int16_t(window_max_y);
  room->bound_bottom = 0;
  return 1;
}

bool room_ok(int32_t r) { return r >= 0 && r < room_count; }

// A room mesh (vertices of four words, textured quads of five, textured
// triangles of four, sprites of two) lies within its words, so drawing never
// reads past it. Negative counts draw nothing and take no words.
bool room_mesh_whole(const int16_t* m, int64_t limit) {
  int64_t at = 0;
  for (int64_t words_each : {4, 5, 4, 2}) {
    if (at >= limit) return false;
    const int64_t n = m[at++];
    if (n > 0) at += n * words_each;
  }
  return at <= limit;
}

// Walks one sector's floor data: every entry of a known type, every word
// inside the table, sideways portals into rooms that exist. Later readers of
// the floor data can then follow it without checking each step.
int32_t check_sector_floor(uint16_t index) {
  uint32_t at = index;
  for (;;) {
    if (at >= uint32_t(floor_word_count)) return 0;
    const uint16_t header = floor_words[at++];
    switch (header & 0xff) {
      case 1:   // portal: the room it opens into
        if (at >= uint32_t(floor_word_count) || !room_ok(floor_words[at])) return 0;
        ++at;
        break;
      case 2:   // floor slope
      case 3:   // ceiling slope
        if (at >= uint32_t(floor_word_count)) return 0;
        ++at;
        break;
      case 4: {   // trigger word, then actions up to the one marked last
        if (at >= uint32_t(floor_word_count)) return 0;
        ++at;
        for (;;) {
          if (at >= uint32_t(floor_word_count)) return 0;
          uint16_t action = floor_words[at++];
          if (((action >> 10) & 0xf) == 1) {   // a camera action's extra word
            if (at >= uint32_t(floor_word_count)) return 0;
            action = floor_words[at++];
          }
          if (action & 0x8000) break;
        }
        break;
      }
      case 5:   // deadly floor
        break;
      default:
        return 0;
    }
    if (header & 0x8000) return 1;
  }
}

int32_t check_room_references() {
  for (int32_t r = 0; r < room_count; ++r) {
    const Room& room = rooms[r];
    for (int32_t p = 0; p < room.portal_count; ++p)
      if (!room_ok(room.portals[p].adjoining_room))
        return LevelFail("LoadRoom(): Room %d has a portal to room %d", r, room.portals[p].adjoining_room);
    if (room.flipped_room != -1 && !room_ok(room.flipped_room))
      return LevelFail("LoadRoom(): Room %d flips to room %d", r, room.flipped_room);
    for (int32_t s = 0; s < room.static_count; ++s)
      if (room.statics[s].static_id >= kMaxStaticTypes)
        return LevelFail("LoadRoom(): Room %d has static mesh %d", r, room.statics[s].static_id);
    const int32_t sectors = room.x_size * room.z_size;
    for (int32_t s = 0; s < sectors; ++s) {
      const Sector& sector = room.sectors[s];
      if ((sector.room_below != kNoRoom && !room_ok(sector.room_below)) ||
          (sector.room_above != kNoRoom && !room_ok(sector.room_above)))
        return LevelFail("LoadRoom(): Room %d sector %d opens into a missing room", r, s);
      if (sector.floor_index != 0 && !check_sector_floor(sector.floor_index))
        return LevelFail("LoadRoom(): Bad floor data at %d (room %d)", sector.floor_index, r);
    }
  }
  return 1;
}

// Argument limits of the trigger actions, by action number; -1 = no limit.
int32_t action_limit(int32_t action) {
  switch (action) {
    case 0:
    case 6:
      return level_item_count;   // object, look at
    case 1:
    case 2:
      return fixed_camera_count;   // camera, current
    case 3:
    case 4:
    case 5:
      return 10;   // flip switches
    // Music tracks have no limit: the music trigger ignores tracks it has none for.
    case 9:
      return 17;   // scripted effects
    case 10:
      return 16;   // secrets
    default:
      return -1;
  }
}

int32_t check_sector_triggers(int32_t room, uint16_t index) {
  uint32_t at = index;
  for (;;) {
    const uint16_t header = floor_words[at++];
    const int32_t type = header & 0xff;
    if (type == 4) {
      const int32_t condition = (header >> 8) & 0x3f;
      ++at;   // the trigger word
      bool first = true;
      for (;;) {
        uint16_t action = floor_words[at++];
        const int32_t kind = (action >> 10) & 0xf;
        const int32_t argument = action & 0x3ff;
        // A switch, key or pickup trigger's first word names the item tested.
        const bool names_item = first && condition >= 2 && condition <= 4;
        const int32_t limit = names_item ? level_item_count : action_limit(kind);
        if (limit >= 0 && argument >= limit)
          return LevelFail("LoadItems(): Trigger at %d (room %d) names %d", index, room, argument);
        if (kind == 1) {
          // The camera is shown from its point, which must lie in a room.
          if (!names_item && !room_ok(fixed_cameras[argument].room))
            return LevelFail("LoadItems(): Camera %d is in room %d", argument, fixed_cameras[argument].room);
          action = floor_words[at++];   // a camera's extra word
        }
        first = false;
        if (action & 0x8000) break;
      }
    } else if (type != 5) {
      ++at;   // portal or slope body
    }
    if (header & 0x8000) return 1;
  }
}

}   // namespace

int32_t CheckTriggerTargets() {
  for (int32_t r = 0; r < room_count; ++r) {
    const Room& room = rooms[r];
    const int32_t sectors = room.x_size * room.z_size;
    for (int32_t s = 0; s < sectors; ++s)
      if (room.sectors[s].floor_index != 0 && !check_sector_triggers(r, room.sectors[s].floor_index)) return 0;
  }
  return 1;
}

int32_t LoadRoom(LevelFile* file) {
  int16_t count = 0;
  if (!LevelReadI16(file, &count)) return cut_short("LoadRoom");
  if (count > kMaxRooms) return LevelFail("LoadRoom(): Too many rooms");
  if (count < 0) return LevelFail("LoadRoom(): Bad room count %d", count);
  rooms = game_malloc_records<Room>(count, 68, kMemRoomInfos);
  for (int32_t r = 0; r < count; ++r) {
    if (!read_room(file, &rooms[r])) {
      room_count = int16_t(r);
      return 0;
    }
    if (!room_mesh_whole(rooms[r].mesh, rooms[r].mesh_word_count)) {
      room_count = int16_t(r + 1);
      return LevelFail("LoadRoom(): Room %d mesh is cut short", int(r));
    }
  }
  room_count = count;

  int32_t words = 0;
  if (!LevelReadI32(file, &words) || !LevelHolds(file, words, 2)) return cut_short("LoadRoom");
  floor_words = static_cast<uint16_t*>(game_malloc(words * 2, kMemFloorData));
  if (!LevelReadWords16(file, reinterpret_cast<int16_t*>(floor_words), words)) return cut_short("LoadRoom");
  floor_word_count = words;
  return check_room_references();
}
