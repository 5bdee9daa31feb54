/*
 * Builds level files for tests. A LevelPlan collects rooms, sectors, floor data, meshes, models,
 * animations, boxes, items and sound in plain vectors. Its Add methods append to those vectors and
 * return indices that later calls refer to. WriteLevel serialises a plan section by section in a
 * fixed order into little-endian bytes, and can record where each section starts. WriteLevelBytes
 * stores the result under a data root at the level's file path. The free helpers build floor-data
 * entries for SetFloorData, and SmallLevel and RichLevel are ready-made plans.
 */
#include "tests/support/level_writer.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <stdexcept>

#include "kernel/world/items.h"
#include "kernel/world/object_ids.h"

namespace level_writer {

namespace {

// Every multi-byte value is written least significant byte first.
class Bytes {
 public:
  void U8(uint8_t v) { out_.push_back(v); }
  // Takes an int32_t so that both signed and unsigned 16-bit fields can be passed; only the low 16
  // bits are written.
  void I16(int32_t v) {
    out_.push_back(uint8_t(v & 0xff));
    out_.push_back(uint8_t((v >> 8) & 0xff));
  }
  void I32(int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) out_.push_back(uint8_t(u >> (8 * i)));
  }
  void Raw(const uint8_t* p, size_t n) { out_.insert(out_.end(), p, p + n); }
  size_t size() const { return out_.size(); }
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

// A small RIFF WAVE image: 8-bit mono at 11,025 Hz with `n` samples.
std::vector<uint8_t> wave_image(int n) {
  Bytes b;
  const char* riff = "RIFF";
  b.Raw(reinterpret_cast<const uint8_t*>(riff), 4);
  // The RIFF size counts everything after this field: 4 bytes of "WAVE", 24 of the format chunk, 8
  // of the data header, and the n samples.
  b.I32(36 + n);
  const char* wave = "WAVEfmt ";
  b.Raw(reinterpret_cast<const uint8_t*>(wave), 8);
  b.I32(16);
  b.I16(1);       // PCM
  b.I16(1);       // channels
  b.I32(11025);   // rate
  b.I32(11025);   // bytes per second
  b.I16(1);       // block align
  b.I16(8);       // bits
  const char* data = "data";
  b.Raw(reinterpret_cast<const uint8_t*>(data), 4);
  b.I32(n);
  // The samples are a rising ramp from 128 to 188 in steps of 4, repeating every 16 samples.
  for (int i = 0; i < n; ++i) b.U8(uint8_t(128 + (i % 16) * 4));
  return b.Take();
}

}   // namespace

LevelPlan::LevelPlan() {
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 256; ++c) shade_table[size_t(r * 256 + c)] = uint8_t((c + r * 7) & 0xff);
  for (int i = 0; i < 256; ++i) {
    // Each palette component is kept within 0..63.
    palette[size_t(i * 3)] = uint8_t(i & 63);
    palette[size_t(i * 3 + 1)] = uint8_t((i * 3) & 63);
    palette[size_t(i * 3 + 2)] = uint8_t((255 - i) & 63);
  }
  // Every sound effect starts unmapped, except effect 0, which points at info 0.
  sound.lookup.fill(-1);
  sound.lookup[0] = 0;
  sound.infos = {0, 0, 0xff, 0x7f, 0, 0, 0, 0};   // sample 0, full volume
  sound.data = wave_image(16);
  sound.offsets = {0};
}

int16_t LevelPlan::AddRoom(int32_t x, int32_t z, int16_t x_size, int16_t z_size, int32_t floor, int32_t ceiling,
                           bool walls) {
  RoomPlan room;
  room.x = x;
  room.z = z;
  room.floor_bottom = floor;
  room.ceiling_top = ceiling;
  // Four zero counts make an empty room mesh.
  room.mesh = {0, 0, 0, 0};   // no vertices, quads, triangles or sprites
  room.x_size = x_size;
  room.z_size = z_size;
  // The sectors live in one flat vector of x_size * z_size entries, addressed through At.
  room.sectors.resize(size_t(x_size * z_size));
  for (int16_t sx = 0; sx < x_size; ++sx) {
    for (int16_t sz = 0; sz < z_size; ++sz) {
      // With walls, the border ring of sectors is solid. A 4 x 4 room leaves only sectors 1-2 on
      // each axis walkable.
      const bool wall = walls && (sx == 0 || sz == 0 || sx == x_size - 1 || sz == z_size - 1);
      Sector& s = room.At(sx, sz);
      s.floor_index = 0;
      s.box = kNoBox;
      s.room_below = kNoRoom;
      s.room_above = kNoRoom;
      // Heights are stored in units of 256, so a ceiling of -2048 is stored as -8. -127 marks a
      // wall. Heights must fit an int8_t after division.
      s.floor = int8_t(wall ? -127 : floor / 256);
      s.ceiling = int8_t(wall ? -127 : ceiling / 256);
    }
  }
  rooms.push_back(std::move(room));
  return int16_t(rooms.size() - 1);
}

void LevelPlan::AddDoorway(int16_t a, int16_t b, int16_t sz) {
  RoomPlan& ra = rooms[size_t(a)];
  RoomPlan& rb = rooms[size_t(b)];
  // Room b's column 0 must lie over room a's last inner column, so b's column 1 lies over a's wall
  // column. A room a of 5 columns at x = 0 needs b at x = 3072.
  if (rb.x != ra.x + (ra.x_size - 2) * 1024)
    throw std::logic_error("AddDoorway: room b must start on room a's last inner column");
  const int32_t world_z = ra.z + sz * 1024;
  // The same world row, measured in b's sectors. With equal z origins, bz equals sz.
  const int16_t bz = int16_t((world_z - rb.z) / 1024);
  // The portal entries go on a's wall column and on b's column 0, the two sectors on either side
  // of the shared plane.
  SetFloorData(a, int16_t(ra.x_size - 1), sz, {PortalTo(b)});
  SetFloorData(b, 0, bz, {PortalTo(a)});
  auto opening = [](int32_t px, int32_t z0, int32_t floor, int32_t ceiling, int16_t to, int16_t nx) {
    Portal p{};
    p.adjoining_room = to;
    p.normal_x = nx;
    const int32_t corners[4][3] = {
        {px, floor, z0}, {px, floor, z0 + 1024}, {px, ceiling, z0 + 1024}, {px, ceiling, z0}};
    // The corners are room-local: a vertical 1024-wide opening from the room's floor to its
    // ceiling, at x = px.
    for (int c = 0; c < 4; ++c) p.corners[c] = {int16_t(corners[c][0]), int16_t(corners[c][1]), int16_t(corners[c][2])};
    return p;
  };
  // In a, the plane is at local x (x_size - 1) * 1024, which is the same world x as 1024 in b. The
  // normals point back into each room.
  ra.portals.push_back(opening((ra.x_size - 1) * 1024, sz * 1024, ra.floor_bottom, ra.ceiling_top, b, -1));
  rb.portals.push_back(opening(1024, bz * 1024, rb.floor_bottom, rb.ceiling_top, a, 1));
}

void LevelPlan::SetFloorData(int16_t room, int16_t sx, int16_t sz, std::vector<std::vector<uint16_t>> entries) {
  if (entries.empty()) return;
  // The 0x8000 bit on the first word of the last entry ends the sector's list.
  entries.back()[0] |= 0x8000;
  // floor_index is the word offset where this list starts. A later call for the same sector points
  // it at a new list; the old words stay in floor_words.
  rooms[size_t(room)].At(sx, sz).floor_index = uint16_t(floor_words.size());
  for (const auto& entry : entries) floor_words.insert(floor_words.end(), entry.begin(), entry.end());
}

// A step of 1 << 30 means floor height never keeps neighbouring boxes apart.
void LevelPlan::AddBoxesUnderWalkableSectors() { add_boxes(false, 1 << 30); }

void LevelPlan::AddBoxesUnderFloors(int32_t max_step) { add_boxes(true, max_step); }

void LevelPlan::add_boxes(bool floors_below, int32_t max_step) {
  // Only boxes from this call are linked and given zones; boxes added earlier keep their overlaps.
  const size_t first = boxes.size();
  for (size_t r = 0; r < rooms.size(); ++r) {
    RoomPlan& room = rooms[r];
    for (int16_t sx = 0; sx < room.x_size; ++sx) {
      for (int16_t sz = 0; sz < room.z_size; ++sz) {
        Sector& s = room.At(sx, sz);
        if (s.floor == -127) continue;
        Box box{};
        box.x_min = room.x + sx * 1024;
        box.x_max = box.x_min + 1024;
        box.z_min = room.z + sz * 1024;
        box.z_max = box.z_min + 1024;
        // Each walkable sector becomes one 1024 x 1024 box at the sector's floor height.
        box.floor = int16_t(s.floor * 256);
        // Over an opening the floor is the room's below (followed down).
        for (const Sector* below = &s; floors_below && below->room_below != kNoRoom;) {
          RoomPlan& under = rooms[below->room_below];
          const int32_t ux = (box.x_min - under.x) / 1024, uz = (box.z_min - under.z) / 1024;
          if (ux < 0 || uz < 0 || ux >= under.x_size || uz >= under.z_size) break;
          below = &under.At(ux, uz);
          box.floor = int16_t(below->floor * 256);
        }
        s.box = uint16_t(boxes.size());
        boxes.push_back(box);
      }
    }
  }
  // Neighbours share an edge; zones are the connected areas.
  std::vector<size_t> zone(boxes.size());
  std::iota(zone.begin(), zone.end(), 0);
  auto find = [&zone](size_t i) {
    while (zone[i] != i) i = zone[i] = zone[zone[i]];
    return i;
  };
  auto touch = [max_step](const Box& a, const Box& b) {
    const bool x_edge = a.x_max == b.x_min || b.x_max == a.x_min;
    const bool z_edge = a.z_max == b.z_min || b.z_max == a.z_min;
    // The spans use strict comparisons, so boxes meeting only at a corner do not touch.
    const bool x_span = a.x_min < b.x_max && b.x_min < a.x_max;
    const bool z_span = a.z_min < b.z_max && b.z_min < a.z_max;
    // For example, floors of 0 and -256 touch only when max_step is at least 256.
    return ((x_edge && z_span) || (z_edge && x_span)) && std::abs(a.floor - b.floor) <= max_step;
  };
  for (size_t i = first; i < boxes.size(); ++i) {
    // Every new box's list starts where overlaps currently ends.
    boxes[i].overlap_index = uint16_t(overlaps.size());
    const size_t start = overlaps.size();
    for (size_t j = first; j < boxes.size(); ++j) {
      if (i == j || !touch(boxes[i], boxes[j])) continue;
      overlaps.push_back(uint16_t(j));
      // Joining every touching pair makes each connected group of boxes one zone.
      zone[find(i)] = find(j);
    }
    // A box on its own lists itself, so every list has an end.
    if (overlaps.size() == start) overlaps.push_back(uint16_t(i));
    // Marks the last entry of the box's list.
    overlaps.back() |= 0x8000;
  }
  for (auto& map : zones)
    for (auto& table : map) {
      // resize keeps entries for earlier boxes and adds zeros for the new ones.
      table.resize(boxes.size(), 0);
      // Zones are numbered by their root's position among the new boxes, plus 1. The numbers are
      // therefore 1-based and need not be consecutive; only equality between boxes means anything.
      for (size_t i = first; i < boxes.size(); ++i) table[i] = int16_t(find(i) - first + 1);
    }
}

namespace {

// A cube of half size h: its eight corners, then `lighting` (a vertex shade
// list or a normal list), then its six flat quads in colours 10 to 15.
std::vector<int16_t> CubeMeshWords(int16_t h, const std::vector<int16_t>& lighting) {
  const int16_t m = int16_t(-h);
  std::vector<int16_t> words = {
      0, 0, 0, int16_t(h * 2),
      0,   // centre, radius, flags
      8,   // vertices
      m, m, m, h,
      m, m, h, m,
      h, m, m, h,
      m, h, m, h,
      h, m, h, h,
      h, m, h, h,
  };
  // The lighting list must hold one entry per vertex after its count word, as both callers supply.
  words.insert(words.end(), lighting.begin(), lighting.end());
  const std::vector<int16_t> faces = {
      0,   // textured quads
      0,   // textured triangles
      6,   // flat quads
      0, 1, 2, 3, 10, 4, 5, 6, 7, 11, 0, 1, 5, 4, 12, 2, 3, 7, 6, 13, 0, 3, 7, 4, 14, 1, 2, 6, 5, 15,
      0,   // flat triangles
  };
  words.insert(words.end(), faces.begin(), faces.end());
  return words;
}

}   // namespace

int16_t LevelPlan::AddMesh(int16_t h) {
  // Mesh pointers are byte offsets into mesh_words, two per word.
  mesh_pointers.push_back(int32_t(mesh_words.size() * 2));
  const std::vector<int16_t> words = CubeMeshWords(h, {-8,   // vertex shades
                                                       4096, 4096, 4096, 4096, 4096, 4096, 4096, 4096});
  mesh_words.insert(mesh_words.end(), words.begin(), words.end());
  return int16_t(mesh_pointers.size() - 1);
}

int16_t LevelPlan::AddLitMesh(int16_t h) {
  mesh_pointers.push_back(int32_t(mesh_words.size() * 2));
  // Each corner's normal points out along its diagonal, 16384 long.
  constexpr int16_t n = 9459, o = -9459;
  const std::vector<int16_t> words =
      CubeMeshWords(h, {8,   // normals
                        o, o, o, n, o, o, n, o, n, o, o, n, o, n, o, n, n, o, n, n, n, o, n, n});
  mesh_words.insert(mesh_words.end(), words.begin(), words.end());
  return int16_t(mesh_pointers.size() - 1);
}

int16_t LevelPlan::AddModel(int32_t object, int16_t meshes, int16_t frame_count, int16_t state) {
  ModelPlan model;
  model.object = object;
  model.mesh_count = meshes;
  model.first_mesh = int16_t(mesh_pointers.size());
  // Every mesh of the model is a fresh default cube, so meshes are never shared between models.
  for (int16_t i = 0; i < meshes; ++i) AddMesh();
  model.bone_index = int32_t(bones.size());
  // Each mesh after the root gets the same four-word bone entry.
  for (int16_t i = 1; i < meshes; ++i) bones.insert(bones.end(), {0, 0, -256, 0});
  model.frame_offset = int32_t(frames.size() * 2);
  for (int16_t f = 0; f < frame_count; ++f) {
    // Every key frame has the same bounds. The -f word and the f * 16 per mesh make each frame
    // differ from the others.
    const std::vector<int16_t> head = {-128, 128, -256, 0, -128, 128, 0, int16_t(-f), 0, 0};
    frames.insert(frames.end(), head.begin(), head.end());
    for (int16_t i = 0; i < meshes; ++i) frames.insert(frames.end(), {int16_t(f * 16), 0});
  }
  // The model's one animation covers all its frames and loops on itself.
  model.first_anim = AddAnimation(frame_count, state, model.frame_offset);
  models.push_back(model);
  return model.first_anim;
}

int16_t LevelPlan::AddAnimation(int16_t frame_count, int16_t state, int32_t frame_offset) {
  AnimPlan anim;
  anim.frame_offset = frame_offset;
  anim.state = state;
  anim.first_frame = 0;
  anim.last_frame = int16_t(frame_count - 1);
  // next_anim is the index this animation is about to take, so it loops into itself from frame 0.
  anim.next_anim = int16_t(anims.size());
  anim.next_frame = 0;
  anims.push_back(anim);
  return int16_t(anims.size() - 1);
}

void LevelPlan::AddStateChange(int16_t anim, int16_t goal_state, AnimRange range) {
  AnimPlan& a = anims[size_t(anim)];
  // An animation's changes are read as a run of change_count entries from first_change. All
  // changes of one animation must therefore be added before any other animation's.
  if (a.change_count == 0) a.first_change = int16_t(state_changes.size());
  ++a.change_count;
  // Each change has exactly one range.
  state_changes.push_back({goal_state, 1, int16_t(ranges.size())});
  ranges.push_back(range);
}

void LevelPlan::AddCommands(int16_t anim, int16_t count, const std::vector<int16_t>& words) {
  AnimPlan& a = anims[size_t(anim)];
  // count is the number of commands, not of words. A second call points the animation at the new
  // words, and the earlier words stay in commands.
  a.first_command = int16_t(commands.size());
  a.command_count = count;
  commands.insert(commands.end(), words.begin(), words.end());
}

void LevelPlan::AddStatic(int32_t id, int16_t mesh, uint16_t flags) {
  StaticPlan s;
  s.id = id;
  s.object.mesh = mesh;
  // The visibility and collision boxes are the same 512 x 512 x 512 block standing on the origin.
  const int16_t box[6] = {-256, 256, -512, 0, -256, 256};
  std::memcpy(s.object.visibility_box, box, sizeof box);
  std::memcpy(s.object.collision_box, box, sizeof box);
  s.object.flags = flags;
  statics.push_back(s);
}

int16_t LevelPlan::AddSprites(int32_t id, int16_t count) {
  const int16_t first = int16_t(sprite_textures.size());
  for (int16_t i = 0; i < count; ++i) {
    SpriteTexture t{};
    t.page = 0;
    // The sprites sit side by side on page 0, 16 pixels apart.
    t.u = uint8_t(i * 16);
    t.v = 0;
    t.width = 16 * 256;
    t.height = 16 * 256;
    t.left = -64;
    t.top = -128;
    t.right = 64;
    t.bottom = 0;
    sprite_textures.push_back(t);
  }
  // The sequence stores its length as a negative count.
  sprite_sequences.push_back({id, int16_t(-count), first});
  return first;
}

int16_t LevelPlan::AddObjectTexture(uint16_t page) {
  ObjectTexture t{};
  t.page = page;
  // The corners span 0 to 0x3f00 on both axes.
  const uint16_t uv[4][2] = {{0, 0}, {0x3f00, 0}, {0x3f00, 0x3f00}, {0, 0x3f00}};
  for (int c = 0; c < 4; ++c) t.corners[c] = {uv[c][0], uv[c][1]};
  object_textures.push_back(t);
  return int16_t(object_textures.size() - 1);
}

int16_t LevelPlan::AddItem(int16_t object, int16_t room, int32_t x, int32_t y, int32_t z, uint16_t flags) {
  // Each item starts with yaw 0 and shade -1.
  items.push_back({object, room, x, y, z, 0, -1, flags});
  return int16_t(items.size() - 1);
}

int16_t LevelPlan::AddItemOnSector(int16_t object, int16_t room, int16_t sx, int16_t sz, uint16_t flags) {
  RoomPlan& r = rooms[size_t(room)];
  // The item stands at the sector's centre, at the sector's floor height.
  return AddItem(object, room, r.x + sx * 1024 + 512, r.At(sx, sz).floor * 256, r.z + sz * 1024 + 512, flags);
}

int16_t LevelPlan::AddCamera(int16_t room, int32_t x, int32_t y, int32_t z, uint16_t flags) {
  cameras.push_back({x, y, z, room, flags});
  return int16_t(cameras.size() - 1);
}

int16_t LevelPlan::AddSoundSource(int16_t effect, int32_t x, int32_t y, int32_t z, uint16_t flags) {
  sound_sources.push_back({x, y, z, effect, flags});
  return int16_t(sound_sources.size() - 1);
}

std::vector<uint16_t> FloorSlope(int8_t tilt_x, int8_t tilt_z) {
  // The z tilt goes in the high byte and the x tilt in the low byte. FloorSlope(2, -1) gives {2,
  // 0xFF02}.
  return {2, uint16_t((uint8_t(tilt_z) << 8) | uint8_t(tilt_x))};
}
std::vector<uint16_t> CeilingSlope(int8_t tilt_x, int8_t tilt_z) {
  return {3, uint16_t((uint8_t(tilt_z) << 8) | uint8_t(tilt_x))};
}
std::vector<uint16_t> PortalTo(int16_t room) { return {1, uint16_t(room)}; }
std::vector<uint16_t> DeadlyFloor() { return {5}; }

std::vector<uint16_t> Trigger(int32_t condition, uint16_t trigger_word, std::vector<std::vector<uint16_t>> actions) {
  // The condition goes in the high byte of the first word.
  std::vector<uint16_t> words = {uint16_t(4 | (condition << 8)), trigger_word};
  // The 0x8000 bit on the last action's last word ends the action list.
  if (!actions.empty()) actions.back().back() |= 0x8000;
  for (const auto& action : actions) words.insert(words.end(), action.begin(), action.end());
  return words;
}

std::vector<uint16_t> TriggerAction(int32_t action, int32_t argument) {
  // The argument is limited to 10 bits: TriggerAction(0, 1) gives 0x0001.
  return {uint16_t((action << 10) | (argument & 0x3ff))};
}

std::vector<uint16_t> CameraAction(int32_t camera, int32_t time, bool once, int32_t speed) {
  // Action 1 with the camera number, then a second word holding the time in bits 0-7, once at
  // 0x100 and speed in bits 9-13. CameraAction(0, 3, false, 2) gives {0x0400, 0x0403}.
  return {uint16_t((1 << 10) | (camera & 0x3ff)), uint16_t((time & 0xff) | (once ? 0x100 : 0) | ((speed & 0x1f) << 9))};
}

std::vector<uint8_t> WriteLevel(const LevelPlan& plan, LevelLayout* layout) {
  Bytes b;
  LevelLayout local;
  LevelLayout& at = layout ? *layout : local;
  // Records the byte offset of section n before it is written. With no layout given, the offsets
  // go to a local copy and are dropped.
  auto section = [&](int n) { at.section_start[size_t(n)] = b.size(); };

  section(1);
  b.I32(plan.version);
  section(2);
  b.I32(plan.texture_pages);
  // Each texture page is 256 x 256 bytes, filled with (x ^ y) + page.
  for (int32_t p = 0; p < plan.texture_pages; ++p)
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) b.U8(uint8_t((x ^ y) + p));
  section(3);
  // Section 3 is always written as an empty count.
  b.I32(0);
  section(4);
  // Room and portal counts are 16-bit, unlike most section counts.
  b.I16(int32_t(plan.rooms.size()));
  for (const RoomPlan& r : plan.rooms) {
    b.I32(r.x);
    b.I32(r.z);
    b.I32(r.floor_bottom);
    b.I32(r.ceiling_top);
    b.I32(int32_t(r.mesh.size()));
    for (int16_t w : r.mesh) b.I16(w);
    b.I16(int32_t(r.portals.size()));
    for (const Portal& p : r.portals) {
      b.I16(p.adjoining_room);
      b.I16(p.normal_x);
      b.I16(p.normal_y);
      b.I16(p.normal_z);
      for (const auto& c : p.corners) {
        b.I16(c.x);
        b.I16(c.y);
        b.I16(c.z);
      }
    }
    // The sector grid size is written z first, then x.
    b.I16(r.z_size);
    b.I16(r.x_size);
    // Sectors go out in the order of the flat sectors vector.
    for (const Sector& s : r.sectors) {
      b.I16(s.floor_index);
      b.I16(s.box);
      b.U8(s.room_below);
      b.U8(uint8_t(s.floor));
      b.U8(s.room_above);
      b.U8(uint8_t(s.ceiling));
    }
    b.I16(r.ambient_shade);
    b.I16(int32_t(r.lights.size()));
    for (const RoomLight& l : r.lights) {
      b.I32(l.x);
      b.I32(l.y);
      b.I32(l.z);
      b.I16(l.intensity);
      b.I32(l.falloff);
    }
    b.I16(int32_t(r.statics.size()));
    for (const StaticMeshInstance& s : r.statics) {
      b.I32(s.x);
      b.I32(s.y);
      b.I32(s.z);
      b.I16(s.yaw);
      b.I16(s.shade);
      b.I16(s.static_id);
    }
    b.I16(r.flipped_room);
    b.I16(r.flags);
  }
  section(5);
  b.I32(int32_t(plan.floor_words.size()));
  for (uint16_t w : plan.floor_words) b.I16(w);
  section(6);
  b.I32(int32_t(plan.mesh_words.size()));
  for (int16_t w : plan.mesh_words) b.I16(w);
  section(7);
  b.I32(int32_t(plan.mesh_pointers.size()));
  for (int32_t p : plan.mesh_pointers) b.I32(p);
  section(8);
  b.I32(int32_t(plan.anims.size()));
  for (const AnimPlan& a : plan.anims) {
    b.I32(a.frame_offset);
    b.I16(a.interval);
    b.I16(a.state);
    b.I32(a.speed);
    b.I32(a.acceleration);
    b.I16(a.first_frame);
    b.I16(a.last_frame);
    b.I16(a.next_anim);
    b.I16(a.next_frame);
    b.I16(a.change_count);
    b.I16(a.first_change);
    b.I16(a.command_count);
    b.I16(a.first_command);
  }
  section(9);
  b.I32(int32_t(plan.state_changes.size()));
  for (const AnimStateChange& c : plan.state_changes) {
    b.I16(c.goal_state);
    b.I16(c.range_count);
    b.I16(c.first_range);
  }
  section(10);
  b.I32(int32_t(plan.ranges.size()));
  for (const AnimRange& r : plan.ranges) {
    b.I16(r.first_frame);
    b.I16(r.last_frame);
    b.I16(r.next_anim);
    b.I16(r.next_frame);
  }
  section(11);
  b.I32(int32_t(plan.commands.size()));
  for (int16_t w : plan.commands) b.I16(w);
  section(12);
  b.I32(int32_t(plan.bones.size()));
  for (int32_t w : plan.bones) b.I32(w);
  section(13);
  b.I32(int32_t(plan.frames.size()));
  for (int16_t w : plan.frames) b.I16(w);
  section(14);
  b.I32(int32_t(plan.models.size()));
  for (const ModelPlan& m : plan.models) {
    b.I32(m.object);
    b.I16(m.mesh_count);
    b.I16(m.first_mesh);
    b.I32(m.bone_index);
    b.I32(m.frame_offset);
    b.I16(m.first_anim);
  }
  section(15);
  b.I32(int32_t(plan.statics.size()));
  for (const StaticPlan& s : plan.statics) {
    b.I32(s.id);
    b.I16(s.object.mesh);
    for (int16_t v : s.object.visibility_box) b.I16(v);
    for (int16_t v : s.object.collision_box) b.I16(v);
    b.I16(s.object.flags);
  }
  section(16);
  b.I32(int32_t(plan.object_textures.size()));
  for (const ObjectTexture& t : plan.object_textures) {
    b.I16(t.attribute);
    b.I16(t.page);
    for (const auto& c : t.corners) {
      b.I16(c.u);
      b.I16(c.v);
    }
  }
  section(17);
  b.I32(int32_t(plan.sprite_textures.size()));
  for (const SpriteTexture& t : plan.sprite_textures) {
    b.I16(t.page);
    b.U8(t.u);
    b.U8(t.v);
    b.I16(t.width);
    b.I16(t.height);
    b.I16(t.left);
    b.I16(t.top);
    b.I16(t.right);
    b.I16(t.bottom);
  }
  section(18);
  b.I32(int32_t(plan.sprite_sequences.size()));
  for (const SpriteSequencePlan& s : plan.sprite_sequences) {
    b.I32(s.id);
    b.I16(s.count);
    b.I16(s.first);
  }
  section(19);
  b.I32(int32_t(plan.cameras.size()));
  for (const CameraPoint& c : plan.cameras) {
    b.I32(c.x);
    b.I32(c.y);
    b.I32(c.z);
    b.I16(c.room);
    b.I16(c.flags);
  }
  section(20);
  b.I32(int32_t(plan.sound_sources.size()));
  for (const SoundSource& s : plan.sound_sources) {
    b.I32(s.x);
    b.I32(s.y);
    b.I32(s.z);
    b.I16(s.effect);
    b.I16(s.flags);
  }
  section(21);
  b.I32(int32_t(plan.boxes.size()));
  for (const Box& x : plan.boxes) {
    b.I32(x.z_min);
    b.I32(x.z_max);
    b.I32(x.x_min);
    b.I32(x.x_max);
    b.I16(x.floor);
    b.I16(x.overlap_index);
  }
  section(22);
  b.I32(int32_t(plan.overlaps.size()));
  for (uint16_t w : plan.overlaps) b.I16(w);
  section(23);
  // Zones have no count: two maps of three tables, each written with one word per box. A table
  // shorter than boxes is padded with 0.
  for (const auto& map : plan.zones)
    for (const auto& table : map)
      for (size_t i = 0; i < plan.boxes.size(); ++i) b.I16(i < table.size() ? table[i] : 0);
  section(24);
  b.I32(int32_t(plan.texture_anims.size()));
  for (uint16_t w : plan.texture_anims) b.I16(w);
  section(25);
  b.I32(int32_t(plan.items.size()));
  for (const ItemPlan& it : plan.items) {
    b.I16(it.object);
    b.I16(it.room);
    b.I32(it.x);
    b.I32(it.y);
    b.I32(it.z);
    b.I16(it.yaw);
    b.I16(it.shade);
    b.I16(it.flags);
  }
  section(26);
  // The shade table and palette go out as raw bytes, with no count.
  b.Raw(plan.shade_table.data(), plan.shade_table.size());
  section(27);
  b.Raw(plan.palette.data(), plan.palette.size());
  section(28);
  b.I16(int32_t(plan.cut_scene_frames.size()));
  for (const CutSceneFrame& f : plan.cut_scene_frames) {
    for (int16_t v : {f.target_x, f.target_y, f.target_z, f.camera_x, f.camera_y, f.camera_z, f.fov, f.roll}) b.I16(v);
  }
  section(29);
  b.I16(int32_t(plan.demo.size()));
  b.Raw(plan.demo.data(), plan.demo.size());
  section(30);
  // The lookup table is written in full, with no count.
  for (int16_t v : plan.sound.lookup) b.I16(v);
  // Each sample info is 8 bytes, so the count is the byte size divided by 8.
  b.I32(int32_t(plan.sound.infos.size() / 8));
  b.Raw(plan.sound.infos.data(), plan.sound.infos.size());
  b.I32(int32_t(plan.sound.data.size()));
  b.Raw(plan.sound.data.data(), plan.sound.data.size());
  b.I32(int32_t(plan.sound.offsets.size()));
  for (int32_t o : plan.sound.offsets) b.I32(o);
  at.size = b.size();
  return b.Take();
}

std::string LevelFilePath(int32_t level) {
  // The names use backslashes; they become forward slashes for the host file system.
  std::string path = level_file_names[level];
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

void WriteLevelBytes(const std::string& root, int32_t level, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path path = std::filesystem::path(root) / LevelFilePath(level);
  // Creates any missing directories and replaces an existing file.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteLevelFile(const std::string& root, int32_t level, const LevelPlan& plan) {
  WriteLevelBytes(root, level, WriteLevel(plan));
}

LevelPlan SmallLevel() {
  LevelPlan plan;
  // A 4 x 4 walled room leaves a 2 x 2 floor; the player stands on sector (1, 1).
  plan.AddRoom(0, 0, 4, 4, 0, -2048);
  plan.AddModel(kObjPlayer, 2, 2, 2);
  plan.AddItemOnSector(kObjPlayer, 0, 1, 1);
  plan.AddBoxesUnderWalkableSectors();
  return plan;
}

LevelPlan RichLevel() {
  LevelPlan plan;
  plan.texture_pages = 2;
  // Room a spans columns 0-4 and room b starts at column 3, which is the placement AddDoorway
  // requires.
  const int16_t a = plan.AddRoom(0, 0, 5, 4, 0, -2048);
  const int16_t b = plan.AddRoom(3 * 1024, 0, 4, 4, 0, -2048);
  plan.rooms[size_t(a)].lights.push_back({1024, -1024, 1024, 4096, 2048});
  plan.rooms[size_t(a)].ambient_shade = 2000;
  plan.rooms[size_t(b)].flags = kRoomWater;
  plan.AddDoorway(a, b, 1);

  const int16_t player_anim = plan.AddModel(kObjPlayer, 3, 2, 2);
  const int16_t leaper_anim = plan.AddModel(kObjLeaper, 4, 3, 1);
  // The run animation reuses the leaper's key frames by sharing its frame_offset.
  const int16_t run = plan.AddAnimation(2, 3, plan.models.back().frame_offset);
  // The leaper's animation goes to run at any of its frames 0-2, entering at run's frame 0.
  plan.AddStateChange(leaper_anim, 3, {0, 2, run, 0});
  plan.AddCommands(run, 1, {5, 1, 7});        // a sound command on frame 1
  plan.AddModel(kObjDoorwayFirst, 1, 1, 0);   // a doorway
  plan.AddModel(kObjPlayerBody, 1, 1, 0);     // the extra-animation body
  (void)player_anim;
  const int16_t pillar = plan.AddMesh(200);
  plan.AddStatic(3, pillar, 0);
  plan.rooms[size_t(a)].statics.push_back({2 * 1024 + 512, 0, 2 * 1024 + 512, 0x4000, 4096, 3});
  plan.AddSprites(kObjPistolsPickup, 1);   // a pickup drawn as a sprite
  plan.AddSprites(191 + 4, 1);             // static object 4 as one sprite
  plan.AddObjectTexture(0);
  plan.AddObjectTexture(1);
  plan.AddObjectTexture(1);
  plan.texture_anims = {1, 1, 1, 2};   // one range: textures 1 and 2

  // Floor data is set after AddDoorway, on sectors away from the doorway column, so the portal
  // entries stay in place.
  plan.SetFloorData(a, 1, 1, {FloorSlope(2, -1)});
  plan.SetFloorData(b, 2, 2, {CeilingSlope(1, 0)});
  plan.SetFloorData(a, 3, 2, {DeadlyFloor()});

  plan.AddItemOnSector(kObjPlayer, a, 1, 2);                        // 0 the player
  plan.AddItemOnSector(kObjLeaper, b, 2, 2);                        // 1 a leaper
  plan.AddItemOnSector(kObjDoorwayFirst, a, 2, 1, kItemCodeBits);   // 2 a door that starts active
  plan.AddItemOnSector(kObjPistolsPickup, a, 2, 2, kItemOneShot);   // 3 a pickup that starts invisible
  plan.AddItemOnSector(kObjInvisibleMarker, b, 1, 1);               // 4 a marker without a model
  plan.AddItemOnSector(kObjPlayerBody, b, 2, 1);                    // 5 a body with a control routine
  plan.AddCamera(a, 2048, -1024, 2048, 0);
  // This trigger is on the same sector as the pickup item.
  plan.SetFloorData(a, 2, 2, {Trigger(0, 0x3e00, {TriggerAction(0, 1), CameraAction(0, 3, false, 2)})});
  plan.AddSoundSource(12, 1024, -512, 1024, 0);
  // Boxes come last, after every room and sector is final.
  plan.AddBoxesUnderWalkableSectors();
  plan.cut_scene_frames = {{0, -512, 1024, 0, -1024, -2048, 12000, 0}, {10, -512, 1024, 10, -1024, -2048, 12000, 0}};
  plan.demo = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  return plan;
}

}   // namespace level_writer
