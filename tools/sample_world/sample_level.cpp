// Level 1 of the sample world and its training level: rooms laid out on the
// sector grid, their visible surfaces built from the sectors, the objects of
// the player, action, creature and trap kits, and the triggers that join them.
#include <algorithm>
#include <array>
#include <cmath>

#include "kernel/items.h"
#include "kernel/object_ids.h"
#include "kernel/triggers.h"
#include "platform/input.h"
#include "tests/support/action_kit.h"
#include "tests/support/creature_kit.h"
#include "tests/support/cutscene_kit.h"
#include "tests/support/mesh_builders.h"
#include "tests/support/player_kit.h"
#include "tests/support/title_kit.h"
#include "tests/support/trap_kit.h"
#include "tools/sample_world/sample_ring_items.h"
#include "tools/sample_world/sample_world.h"
#include "tools/sample_world/sample_world_art.h"

namespace sample_world {

namespace {

using level_writer::LevelPlan;
using level_writer::RoomPlan;
using level_writer::Trigger;
using level_writer::TriggerAction;

constexpr int16_t kYawWest = -0x4000, kYawNorth = -0x8000;
constexpr int16_t kWallFloor = -127;
constexpr int16_t kRoomSize = 7;   // sectors a side, the outer ring walls
constexpr int32_t kCeiling = -3072;

// Rooms, in order of the plan.
enum Room : int16_t { kHall = 0, kCourt = 1, kPoolHall = 2, kPool = 3 };
constexpr int32_t kCourtX = (kRoomSize - 2) * 1024;
constexpr int32_t kPoolHallX = 2 * kCourtX;
constexpr int32_t kPoolFloor = 1536;

// Where the player starts: the middle row of the hall, at its west end,
// facing the lever on the west wall.
constexpr int32_t kStartX = 1024 + 400, kStartZ = 3 * 1024 + 512;

bool Solid(const RoomPlan& room, int32_t sx, int32_t sz) {
  if (sx < 0 || sz < 0 || sx >= room.x_size || sz >= room.z_size) return true;
  return room.sectors[size_t(sx * room.z_size + sz)].floor == kWallFloor;
}

// Floor height at each corner of a sector (x0z0, x1z0, x1z1, x0z1), with the
// tilt of a floor slope the sector's floor data may hold, as the height
// lookup reads it: a positive tilt lowers the near edge.
std::array<int32_t, 4> FloorCorners(const LevelPlan& plan, const RoomPlan& room, int32_t sx, int32_t sz) {
  const Sector& s = room.sectors[size_t(sx * room.z_size + sz)];
  const int32_t h = s.floor * 256;
  int32_t tx = 0, tz = 0;
  if (s.floor_index != 0 && (plan.floor_words[s.floor_index] & 0x1f) == 2) {
    const uint16_t tilt = plan.floor_words[size_t(s.floor_index) + 1];
    tx = int8_t(tilt & 0xff);
    tz = int8_t(tilt >> 8);
  }
  auto at = [&](int32_t cx, int32_t cz) {   // cx, cz: 0 near edge, 1 far edge
    int32_t v = h;
    v += tz >= 0 ? tz * 256 * (1 - cz) : -tz * 256 * cz;
    v += tx >= 0 ? tx * 256 * (1 - cx) : -tx * 256 * cx;
    return v;
  };
  return {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
}

struct V3 {
  int32_t x, y, z;
};

// A quad seen from the side away from `into` (the direction into the solid
// it covers), turned so that the drawing's winding shows it from there.
void AddFace(RoomMeshBuilder& mesh, std::array<V3, 4> p, V3 into, int16_t shade, int16_t texture) {
  const V3 a{p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
  const V3 b{p[3].x - p[0].x, p[3].y - p[0].y, p[3].z - p[0].z};
  const V3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  const int64_t facing = int64_t(n.x) * into.x + int64_t(n.y) * into.y + int64_t(n.z) * into.z;
  if (facing < 0) std::swap(p[1], p[3]);
  std::array<int16_t, 4> v{};
  for (size_t i = 0; i < 4; ++i)
    v[i] = int16_t(mesh.AddVertex(int16_t(p[i].x), int16_t(p[i].y), int16_t(p[i].z), shade));
  mesh.AddQuad(v[0], v[1], v[2], v[3], texture);
}

bool IsPortalSector(const LevelPlan& plan, const RoomPlan& room, int32_t sx, int32_t sz) {
  if (sx < 0 || sz < 0 || sx >= room.x_size || sz >= room.z_size) return false;
  const Sector& s = room.sectors[size_t(sx * room.z_size + sz)];
  return s.floor_index != 0 && (plan.floor_words[s.floor_index] & 0x1f) == 1;
}

// Floor, ceiling and wall quads of a room from its sectors: a wall face
// wherever an open sector meets a wall sector (doorways excepted), and a
// riser wherever it meets a higher floor. Each face is modelled once: a
// room open to the one below it stops its faces at the opening.
std::vector<int16_t> RoomSurfaces(const LevelPlan& plan, const RoomPlan& room, const Surfaces& tex) {
  RoomMeshBuilder mesh;
  const int32_t ceiling = room.ceiling_top;
  for (int32_t sx = 0; sx < room.x_size; ++sx) {
    for (int32_t sz = 0; sz < room.z_size; ++sz) {
      if (Solid(room, sx, sz)) continue;
      const Sector& s = room.sectors[size_t(sx * room.z_size + sz)];
      const int32_t x0 = sx * 1024, x1 = x0 + 1024, z0 = sz * 1024, z1 = z0 + 1024;
      const std::array<int32_t, 4> f = FloorCorners(plan, room, sx, sz);
      const int16_t floor_texture = (room.flags & kRoomWater) ? tex.pool : ((sx + sz) & 1 ? tex.floor_a : tex.floor_b);
      if (s.room_below == kNoRoom)
        AddFace(mesh, {V3{x0, f[0], z0}, V3{x1, f[1], z0}, V3{x1, f[2], z1}, V3{x0, f[3], z1}}, V3{0, 1, 0}, 4096,
                floor_texture);
      if (s.room_above == kNoRoom)
        AddFace(mesh, {V3{x0, ceiling, z0}, V3{x1, ceiling, z0}, V3{x1, ceiling, z1}, V3{x0, ceiling, z1}},
                V3{0, -1, 0}, 5600, tex.ceiling);
      // The four sides: neighbour offset, the edge's two corners (indices
      // into f), and the edge's end points.
      struct Side {
        int32_t dx, dz;
        int c0, c1;
        V3 e0, e1;
      };
      const Side sides[4] = {{-1, 0, 0, 3, {x0, 0, z0}, {x0, 0, z1}},
                             {1, 0, 1, 2, {x1, 0, z0}, {x1, 0, z1}},
                             {0, -1, 0, 1, {x0, 0, z0}, {x1, 0, z0}},
                             {0, 1, 3, 2, {x0, 0, z1}, {x1, 0, z1}}};
      for (const Side& side : sides) {
        const int32_t nx = sx + side.dx, nz = sz + side.dz;
        const V3 into{side.dx, 0, side.dz};
        const int16_t shade = int16_t(side.dx != 0 ? 4400 : 5000);
        int32_t top;
        if (IsPortalSector(plan, room, nx, nz)) continue;
        if (Solid(room, nx, nz)) {
          top = ceiling;
        } else {
          const std::array<int32_t, 4> g = FloorCorners(plan, room, nx, nz);
          const Sector& n = room.sectors[size_t(nx * room.z_size + nz)];
          if (n.room_below != kNoRoom) continue;
          top = std::min({g[0], g[1], g[2], g[3]});
          if (top >= std::min(f[side.c0], f[side.c1])) continue;
        }
        // Over an opening into the room below the face ends at the
        // opening: the room below draws its own walls under it.
        AddFace(mesh,
                {V3{side.e0.x, f[side.c0], side.e0.z}, V3{side.e1.x, f[side.c1], side.e1.z},
                 V3{side.e1.x, top, side.e1.z}, V3{side.e0.x, top, side.e0.z}},
                into, shade, (room.flags & kRoomWater) ? tex.pool : tex.wall);
      }
    }
  }
  return mesh.Words();
}

void SetFloor(RoomPlan& room, int32_t sx, int32_t sz, int32_t floor) { room.At(sx, sz).floor = int8_t(floor / 256); }

// A horizontal opening between a room and the one below it over the
// sectors (x0..x1-1, z0..z1-1), at height y. Each side's normal points into
// its own room (up is -y), as the room drawer's facing test reads it: seen
// from inside its room an opening faces the eye.
void AddHorizontalPortals(LevelPlan& plan, int16_t above, int16_t below, int32_t x0, int32_t x1, int32_t z0, int32_t z1,
                          int32_t y) {
  auto opening = [&](int16_t to, int16_t ny) {
    Portal p{};
    p.adjoining_room = to;
    p.normal_y = ny;
    const int32_t c[4][2] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
    for (int i = 0; i < 4; ++i) p.corners[i] = {int16_t(c[i][0] * 1024), int16_t(y), int16_t(c[i][1] * 1024)};
    return p;
  };
  plan.rooms[size_t(above)].portals.push_back(opening(below, -1));
  plan.rooms[size_t(below)].portals.push_back(opening(above, 1));
  for (int32_t sx = x0; sx < x1; ++sx) {
    for (int32_t sz = z0; sz < z1; ++sz) {
      plan.rooms[size_t(above)].At(sx, sz).room_below = uint8_t(below);
      plan.rooms[size_t(below)].At(sx, sz).room_above = uint8_t(above);
    }
  }
}

std::vector<uint16_t> Act(int32_t action, int32_t argument) { return TriggerAction(action, argument); }

int16_t AddFacing(LevelPlan& plan, int16_t object, int16_t room, int32_t x, int32_t y, int32_t z, int16_t yaw,
                  uint16_t flags = 0) {
  const int16_t n = plan.AddItem(object, room, x, y, z, flags);
  plan.items[size_t(n)].yaw = yaw;
  return n;
}

// Levers and keyholes are worked from 312 to 512 units in front of their
// origin, facing the way they face: their meshes are drawn that far ahead,
// on the wall she faces, instead of at the origin behind her.
constexpr int32_t kWallReach = 400;    // the player's distance from the origin
constexpr int32_t kWallOffset = 780;   // the wall's distance from the origin
void MountOnWall(LevelPlan& plan, int32_t object, int16_t colour, int16_t height) {
  for (const auto& m : plan.models) {
    if (m.object != object) continue;
    const int16_t mesh =
        player_kit::AddBoxMesh(plan, -60, int16_t(-700 - height), kWallOffset - 60, 60, -700, kWallOffset + 10, colour);
    for (int16_t i = 0; i < m.mesh_count; ++i)
      plan.mesh_pointers[size_t(m.first_mesh + i)] = plan.mesh_pointers[size_t(mesh)];
  }
}

// The sprite of every pickup the level holds, where the kits gave it none.
void EnsureSprite(LevelPlan& plan, int32_t object) {
  for (const auto& s : plan.sprite_sequences)
    if (s.id == object) return;
  plan.AddSprites(object, 1);
}

// The hall: the start, a lever that opens the door east, a slope up to a
// platform with the key on it, a ledge to climb with a secret on top, a
// block to push and a spike bed. Returns the door's item number (-1 when
// the hall ends in a plain wall).
int16_t BuildHall(LevelPlan& plan, bool with_door) {
  RoomPlan& hall = plan.rooms[size_t(kHall)];
  SetFloor(hall, 3, 1, -512);   // slope, rising eastwards to the platform
  plan.SetFloorData(kHall, 3, 1, {level_writer::FloorSlope(2, 0)});
  SetFloor(hall, 4, 1, -512);
  SetFloor(hall, 5, 1, -512);
  SetFloor(hall, 1, 5, -512);   // the ledge, a climb up from the floor
  SetFloor(hall, 2, 5, -512);

  AddFacing(plan, kObjPlayer, kHall, kStartX, 0, kStartZ, kYawWest);
  const int16_t lever = AddFacing(plan, 55, kHall, kStartX + kWallReach, 0, kStartZ, kYawWest);
  plan.AddItemOnSector(129, kHall, 5, 1);                 // the key, on the platform
  plan.AddItemOnSector(kObjSmallMedipack, kHall, 1, 5);   // on the ledge
  plan.SetFloorData(kHall, 1, 5, {Trigger(kTriggerPlain, 0x3e00 | kTriggerOnce, {Act(kActionSecret, 0)})});
  plan.AddItemOnSector(48, kHall, 3, 4);   // the block
  plan.AddItemOnSector(37, kHall, 4, 5);   // the spike bed
  int16_t door = -1;
  if (with_door) {
    door = AddFacing(plan, 57, kHall, (kRoomSize - 2) * 1024 + 952, 0, 3 * 1024 + 6, -0x4000);
    plan.SetFloorData(kHall, 1, 3,
                      {Trigger(kTriggerSwitch, 0x3e00, {Act(kActionObject, lever), Act(kActionObject, door)})});
  } else {
    plan.SetFloorData(kHall, 1, 3, {Trigger(kTriggerSwitch, 0x3e00, {Act(kActionObject, lever)})});
    plan.SetFloorData(kHall, 5, 3, {Trigger(kTriggerPlain, 0x3e00, {Act(kActionEndLevel, 0)})});
  }
  return door;
}

// The palette, the surfaces' textures and the font on its page.
Surfaces PaintLevel(LevelPlan& plan) {
  PaintPalette(plan);
  plan.texture_pages = kFontPage + 1;
  title_kit::AddFont(plan, kFontPage);
  return AddSurfaceTextures(plan);
}

// Kits, palette, shades and textures common to both levels; the hall.
LevelPlan BaseLevel(Surfaces* tex) {
  LevelPlan plan;
  player_kit::AddPlayerKit(plan);
  action_kit::AddActionKit(plan);
  MountOnWall(plan, 55, 52, 260);    // the lever: a tall orange handle
  MountOnWall(plan, 137, 51, 120);   // the keyhole: a gold plate
  trap_kit::AddTrapModel(plan, 37);
  EnsureSprite(plan, kObjSmallMedipack);
  EnsureSprite(plan, kObjLargeMedipack);
  EnsureSprite(plan, 129);
  // What the front end draws inside a level: the rings' items and the
  // font of the captions and the statistics.
  *tex = PaintLevel(plan);
  AddRingItems(plan);
  plan.AddRoom(0, 0, kRoomSize, kRoomSize, 0, kCeiling);
  plan.rooms[size_t(kHall)].ambient_shade = 3600;
  plan.rooms[size_t(kHall)].lights.push_back({3 * 1024, -2048, 3 * 1024, 6000, 4096});
  return plan;
}

void FinishLevel(LevelPlan& plan, const Surfaces& tex) {
  for (RoomPlan& room : plan.rooms) room.mesh = RoomSurfaces(plan, room, tex);
  plan.AddBoxesUnderWalkableSectors();
  for (Box& b : plan.boxes) b.overlap_index |= kBoxBlockable;
}

}   // namespace

LevelPlan TrainingLevel() {
  Surfaces tex;
  LevelPlan plan = BaseLevel(&tex);
  BuildHall(plan, false);
  FinishLevel(plan, tex);
  return plan;
}

LevelPlan LevelOne() {
  Surfaces tex;
  LevelPlan plan = BaseLevel(&tex);
  creature_kit::AddCreature(plan, 7);
  EnsureSprite(plan, kObjShotgunAmmo);

  // The court, east of the hall through the lever's door; the key opens
  // its far door into the pool hall, one step higher.
  plan.AddRoom(kCourtX, 0, kRoomSize, kRoomSize, 0, kCeiling);
  plan.AddRoom(kPoolHallX, 0, kRoomSize, kRoomSize, -256, kCeiling);
  plan.AddRoom(kPoolHallX, 0, kRoomSize, kRoomSize, kPoolFloor, 0);
  plan.rooms[size_t(kCourt)].ambient_shade = 3000;
  plan.rooms[size_t(kCourt)].lights.push_back({kCourtX + 3 * 1024, -2048, 3 * 1024, 6000, 4096});
  plan.rooms[size_t(kPoolHall)].ambient_shade = 3400;
  plan.rooms[size_t(kPool)].ambient_shade = 2600;
  plan.rooms[size_t(kPool)].flags = kRoomWater;
  plan.AddDoorway(kHall, kCourt, 3);
  plan.AddDoorway(kCourt, kPoolHall, 3);

  // The pool: 3 x 3 sectors of water below the pool hall's floor.
  RoomPlan& pool = plan.rooms[size_t(kPool)];
  for (int16_t sx = 0; sx < kRoomSize; ++sx)
    for (int16_t sz = 0; sz < kRoomSize; ++sz) {
      const bool water = sx >= 2 && sx <= 4 && sz >= 2 && sz <= 4;
      pool.At(sx, sz).floor = int8_t(water ? kPoolFloor / 256 : kWallFloor);
      pool.At(sx, sz).ceiling = int8_t(water ? 0 : kWallFloor);
    }
  for (int16_t sx = 2; sx <= 4; ++sx)
    for (int16_t sz = 2; sz <= 4; ++sz) SetFloor(plan.rooms[size_t(kPoolHall)], sx, sz, 0);
  AddHorizontalPortals(plan, kPoolHall, kPool, 2, 5, 2, 5, 0);

  const int16_t door = BuildHall(plan, true);
  (void)door;
  plan.AddItem(kObjShotgunAmmo, kCourt, 8480, 0, 3328);   // on the way
  const int16_t keyhole = AddFacing(plan, 137, kCourt, kCourtX + 1536, 0, 1024 + 400 + kWallReach, kYawNorth);
  const int16_t far_door =
      AddFacing(plan, 57, kCourt, kCourtX + (kRoomSize - 2) * 1024 + 952, 0, 3 * 1024 + 6, -0x4000);
  plan.SetFloorData(kCourt, 1, 1,
                    {Trigger(kTriggerKey, 0x3e00, {Act(kActionObject, keyhole), Act(kActionObject, far_door)})});
  plan.AddItemOnSector(7, kPoolHall, 5, 5);               // a creature by the pool
  plan.AddItemOnSector(kObjLargeMedipack, kPool, 3, 3);   // at the bottom of the pool
  plan.SetFloorData(kPoolHall, 5, 1, {Trigger(kTriggerPlain, 0x3e00, {Act(kActionEndLevel, 0)})});
  FinishLevel(plan, tex);
  plan.demo = {};
  const std::vector<int32_t> words = WalkRecording();
  for (int32_t w : words)
    for (int i = 0; i < 4; ++i) plan.demo.push_back(uint8_t(uint32_t(w) >> (8 * i)));
  return plan;
}

LevelPlan CutScene() {
  LevelPlan plan =
      cutscene_kit::CutSceneLevel(cutscene_kit::kActorX, cutscene_kit::kActorZ, cutscene_kit::CircleKeys(90));
  // The statistics that follow a cut-scene are drawn in its font; its floor
  // takes the stone of the levels.
  const Surfaces tex = PaintLevel(plan);
  plan.object_textures[0] = plan.object_textures[size_t(tex.floor_a)];
  return plan;
}

constexpr int32_t kTurnAbout = 93;   // frames of a walking turn from west to east
std::vector<int32_t> WalkRecording() {
  struct Span {
    int32_t input, frames;
  };
  constexpr int32_t kWalk = kInputForward | kInputWalk;
  // Pull the lever, turn about, walk east through the door it opens into
  // the court, stop by the ammunition and pick it up, then look about.
  const Span spans[] = {
      {0, 10},
      {kInputAction, 1},
      {0, 90},
      {kInputLeft | kInputWalk, kTurnAbout},
      {0, 20},
      {kWalk, 150},
      {kInputForward, 104},
      {0, 20},
      {kWalk, 31},
      {0, 20},
      {kInputAction, 1},
      {0, 80},
      {kInputLeft, 30},
      {kWalk, 40},
      {0, 20},
  };
  std::vector<int32_t> words = {kStartX, 0, kStartZ, 0, kYawWest, 0, kHall};
  for (const Span& s : spans) words.insert(words.end(), size_t(s.frames), s.input);
  words.push_back(-1);
  return words;
}

}   // namespace sample_world
