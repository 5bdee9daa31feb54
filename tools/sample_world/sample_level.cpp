// Level 1 of the sample world and its training level: rooms laid out on the
// sector grid, their visible surfaces built from the sectors, the objects of
// the player, action, creature and trap kits shaped as a player expects to
// see them, and the triggers that join them.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "kernel/world/item_animation.h"
#include "kernel/world/items.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/player_record.h"
#include "kernel/world/triggers.h"
#include "platform/input.h"
#include "render/geometry/projection.h"
#include "tests/support/action_kit.h"
#include "tests/support/creature_kit.h"
#include "tests/support/cutscene_kit.h"
#include "tests/support/mesh_builders.h"
#include "tests/support/player_kit.h"
#include "tests/support/title_kit.h"
#include "tests/support/trap_kit.h"
#include "tools/sample_world/sample_figures.h"
#include "tools/sample_world/sample_ring_items.h"
#include "tools/sample_world/sample_world.h"
#include "tools/sample_world/sample_world_art.h"

namespace sample_world {

namespace {

using level_writer::LevelPlan;
using level_writer::RoomPlan;
using level_writer::Trigger;
using level_writer::TriggerAction;
using namespace level_one;

constexpr double kPi = 3.14159265358979323846;
constexpr int16_t kYawWest = -0x4000, kYawNorth = -0x8000;
// The artefact's sequence (the body object's first animation) ends at this
// frame; the scripted effects that free her hands and give her back the
// camera.
constexpr int16_t kArtefactLastFrame = 4100;
constexpr int16_t kScriptedTurnAround = 0, kScriptedFreeHands = 12, kScriptedResetStance = 2;
// The artefact is taken from a pedestal this high (she reaches up to it),
// a static mesh that is drawn and collides.
constexpr int16_t kPedestalHeight = 640;
constexpr int32_t kPedestalStatic = 0;
constexpr uint16_t kStaticDrawn = 0x2;
// Her body meshes that the guns' models replace, her colours there (the
// player kit's, but for the thighs' skin: the kit's 41 is one of the air
// bar's entries, sample_world_art.cpp), and the guns' colours.
constexpr int32_t kLeftThighMesh = 1, kRightThighMesh = 4, kTorsoMesh = 7, kRightHandMesh = 10, kLeftHandMesh = 13;
constexpr int32_t kHeadMesh = 14;
constexpr int16_t kKitSkinColour = 41, kSkinColour = 45, kTopColour = 44, kHandColour = 46;
constexpr int16_t kStockColour = 40, kHolsterColour = 40, kGunColour = 33;
// Her push and pull (the player kit's animations in those states).
constexpr int16_t kPushAnim = 37, kPullAnim = 38;
constexpr int16_t kWallFloor = -127;
constexpr int16_t kRoomSize = 7;   // sectors a side, the outer ring walls
constexpr int32_t kCeiling = -3072;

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
// it covers): true when its corners, as given, wind the way the drawing
// shows a face from there.
bool WindsTowardTheEye(const std::array<V3, 4>& p, V3 into) {
  const V3 a{p[1].x - p[0].x, p[1].y - p[0].y, p[1].z - p[0].z};
  const V3 b{p[3].x - p[0].x, p[3].y - p[0].y, p[3].z - p[0].z};
  const V3 n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  return int64_t(n.x) * into.x + int64_t(n.y) * into.y + int64_t(n.z) * into.z >= 0;
}

// Turns a quad to wind the other way: mirrored along its first edge, so a
// texture keeps its first edge where it was (a wall's bricks stay level).
void Mirror(std::array<V3, 4>& p) {
  std::swap(p[0], p[1]);
  std::swap(p[2], p[3]);
}

// The room a sector opens into sideways, or -1.
int32_t PortalRoomOf(const LevelPlan& plan, const RoomPlan& room, int32_t sx, int32_t sz) {
  if (sx < 0 || sz < 0 || sx >= room.x_size || sz >= room.z_size) return -1;
  const Sector& s = room.sectors[size_t(sx * room.z_size + sz)];
  if (s.floor_index == 0 || (plan.floor_words[s.floor_index] & 0x1f) != 1) return -1;
  return plan.floor_words[size_t(s.floor_index) + 1];
}

// The lowest corner of the floor that room `to` has under sector (sx, sz)
// of `room`: where a doorway leads up a step, the step's top.
int32_t FloorBeyond(const LevelPlan& plan, const RoomPlan& room, int32_t to, int32_t sx, int32_t sz) {
  const RoomPlan& other = plan.rooms[size_t(to)];
  const int32_t ox = (room.x + sx * 1024 - other.x) / 1024, oz = (room.z + sz * 1024 - other.z) / 1024;
  const std::array<int32_t, 4> g = FloorCorners(plan, other, ox, oz);
  return std::min({g[0], g[1], g[2], g[3]});
}

// A texel of a texture page, in whole texels.
struct Texel {
  int32_t u, v;
  bool operator==(const Texel&) const = default;
};

std::array<Texel, 4> TexelsOf(const ObjectTexture& t) {
  std::array<Texel, 4> uv{};
  for (size_t k = 0; k < 4; ++k) uv[k] = {t.corners[k].u >> 8, t.corners[k].v >> 8};
  return uv;
}

// Object texture `texture` with its corners at `uv`: itself where they are
// its own, else a copy with those corners (one already in the plan is used
// again).
int16_t TextureWithCorners(LevelPlan& plan, int16_t texture, const std::array<Texel, 4>& uv) {
  ObjectTexture t = plan.object_textures[size_t(texture)];
  for (size_t k = 0; k < 4; ++k) t.corners[k] = {uint16_t(uv[k].u << 8), uint16_t(uv[k].v << 8)};
  if (std::memcmp(&t, &plan.object_textures[size_t(texture)], sizeof t) == 0) return texture;
  for (size_t n = 0; n < plan.object_textures.size(); ++n)
    if (std::memcmp(&plan.object_textures[n], &t, sizeof t) == 0) return int16_t(n);
  plan.object_textures.push_back(t);
  return int16_t(plan.object_textures.size() - 1);
}

bool operator==(const V3& a, const V3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A face of a room before it is written: its corners, wound toward the eye,
// and the texel of its texture each shows. A wall's corners are its bottom
// and its top at one end (p[0], p[3]) and at the other (p[1], p[2]); a wall
// whose end has no height is a triangle.
struct Face {
  std::array<V3, 4> p;
  std::array<Texel, 4> uv;
  int16_t shade, texture;
  bool wall;
  size_t whole = 0;   // a part of a wall: the wall it was cut from
};

// A floor or ceiling quad seen from the side away from `into`, its
// texture's first edge along p[0]..p[1].
Face FlatFace(const LevelPlan& plan, std::array<V3, 4> p, V3 into, int16_t shade, int16_t texture) {
  if (!WindsTowardTheEye(p, into)) Mirror(p);
  return {p, TexelsOf(plan.object_textures[size_t(texture)]), shade, texture, false};
}

// A wall along the edge e0..e1 (their y unused), from `low` (its bottom at
// e0 and e1) up to `high`, seen from the side away from `into`; its
// texture's first edge runs along the bottom, so its bricks stay level.
Face WallFace(const LevelPlan& plan, V3 e0, V3 e1, std::array<int32_t, 2> low, std::array<int32_t, 2> high, V3 into,
              int16_t shade, int16_t texture) {
  std::array<V3, 4> p = {V3{e0.x, low[0], e0.z}, V3{e1.x, low[1], e1.z}, V3{e1.x, high[1], e1.z},
                         V3{e0.x, high[0], e0.z}};
  // The way it winds, taken on its plane: an end of no height turns no way.
  const std::array<V3, 4> plane = {V3{e0.x, 0, e0.z}, V3{e1.x, 0, e1.z}, V3{e1.x, -1, e1.z}, V3{e0.x, -1, e0.z}};
  if (!WindsTowardTheEye(plane, into)) Mirror(p);
  return {p, TexelsOf(plan.object_textures[size_t(texture)]), shade, texture, true};
}

// Writes a face into the room's mesh: a quad, or a triangle where a wall's
// end has no height or a mended face's last corner is its first (its
// texture's three corners there).
void WriteFace(LevelPlan& plan, RoomMeshBuilder& mesh, const Face& f) {
  std::array<int16_t, 4> v{};
  for (size_t i = 0; i < 4; ++i)
    v[i] = int16_t(mesh.AddVertex(int16_t(f.p[i].x), int16_t(f.p[i].y), int16_t(f.p[i].z), f.shade));
  if (f.p[1] == f.p[2] || f.p[0] == f.p[3]) {
    const std::array<size_t, 4> k =
        f.p[1] == f.p[2] ? std::array<size_t, 4>{0, 1, 3, 2} : std::array<size_t, 4>{0, 1, 2, 3};
    const std::array<Texel, 4> uv = {f.uv[k[0]], f.uv[k[1]], f.uv[k[2]], f.uv[k[3]]};
    mesh.AddTri(v[k[0]], v[k[1]], v[k[2]], TextureWithCorners(plan, f.texture, uv));
    return;
  }
  mesh.AddQuad(v[0], v[1], v[2], v[3], TextureWithCorners(plan, f.texture, f.uv));
}

// Floor, ceiling and wall faces of a room from its sectors: a wall face
// wherever an open sector meets a wall sector, and a riser wherever it meets
// a higher floor, its own or, through a doorway, the next room's. Each face is modelled once: a
// room open to the one below it stops its faces at the opening. Walls go up
// in storeys of a sector's height, so that their bricks keep their shape.
std::vector<Face> RoomFaces(const LevelPlan& plan, const RoomPlan& room, const Surfaces& tex) {
  std::vector<Face> faces;
  const int32_t ceiling = room.ceiling_top;
  for (int32_t sx = 0; sx < room.x_size; ++sx) {
    for (int32_t sz = 0; sz < room.z_size; ++sz) {
      if (Solid(room, sx, sz)) continue;
      const Sector& s = room.sectors[size_t(sx * room.z_size + sz)];
      const int32_t x0 = sx * 1024, x1 = x0 + 1024, z0 = sz * 1024, z1 = z0 + 1024;
      const std::array<int32_t, 4> f = FloorCorners(plan, room, sx, sz);
      const int16_t floor_texture = (room.flags & kRoomWater) ? tex.pool : ((sx + sz) & 1 ? tex.floor_a : tex.floor_b);
      if (s.room_below == kNoRoom)
        faces.push_back(FlatFace(plan, {V3{x0, f[0], z0}, V3{x1, f[1], z0}, V3{x1, f[2], z1}, V3{x0, f[3], z1}},
                                 V3{0, 1, 0}, 4096, floor_texture));
      if (s.room_above == kNoRoom)
        faces.push_back(FlatFace(plan,
                                 {V3{x0, ceiling, z0}, V3{x1, ceiling, z0}, V3{x1, ceiling, z1}, V3{x0, ceiling, z1}},
                                 V3{0, -1, 0}, 5600, tex.ceiling));
      // The four sides: neighbour offset, the edge's two corners (indices
      // into f), the neighbour's corners there, and the edge's end points.
      struct Side {
        int32_t dx, dz;
        int c0, c1, n0, n1;
        V3 e0, e1;
      };
      const Side sides[4] = {{-1, 0, 0, 3, 1, 2, {x0, 0, z0}, {x0, 0, z1}},
                             {1, 0, 1, 2, 0, 3, {x1, 0, z0}, {x1, 0, z1}},
                             {0, -1, 0, 1, 3, 2, {x0, 0, z0}, {x1, 0, z0}},
                             {0, 1, 3, 2, 0, 1, {x0, 0, z1}, {x1, 0, z1}}};
      for (const Side& side : sides) {
        const int32_t nx = sx + side.dx, nz = sz + side.dz;
        const V3 into{side.dx, 0, side.dz};
        const int16_t shade = int16_t(side.dx != 0 ? 4400 : 5000);
        const int16_t texture = (room.flags & kRoomWater) ? tex.pool : tex.wall;
        const int32_t low = std::min(f[side.c0], f[side.c1]);
        int32_t top;
        if (const int32_t beyond = PortalRoomOf(plan, room, nx, nz); beyond >= 0) {
          // A doorway: only the riser of a step up into the room beyond.
          top = FloorBeyond(plan, room, beyond, nx, nz);
          if (top >= low) continue;
        } else if (Solid(room, nx, nz)) {
          top = ceiling;
        } else {
          const std::array<int32_t, 4> g = FloorCorners(plan, room, nx, nz);
          const Sector& n = room.sectors[size_t(nx * room.z_size + nz)];
          if (n.room_below != kNoRoom) continue;
          const int32_t t0 = g[size_t(side.n0)], t1 = g[size_t(side.n1)];
          if (t0 != t1) {
            // A sloping floor beside this one: the riser rises from this
            // floor's edge to the slope's, where the slope is the higher.
            if (t0 >= f[side.c0] && t1 >= f[side.c1]) continue;
            if (t0 > f[side.c0] || t1 > f[side.c1])
              throw std::logic_error("RoomFaces: a sloping floor crosses the floor beside it");
            faces.push_back(WallFace(plan, side.e0, side.e1, {f[side.c0], f[side.c1]}, {t0, t1}, into, shade, texture));
            continue;
          }
          top = t0;
          if (top >= low) continue;
        }
        // Over an opening into the room below the face ends at the
        // opening: the room below draws its own walls under it. The lowest
        // storey follows the floor.
        for (int32_t y = top; y < low; y += 1024) {
          const bool last = y + 1024 >= low;
          const int32_t b0 = last ? f[side.c0] : y + 1024, b1 = last ? f[side.c1] : y + 1024;
          faces.push_back(WallFace(plan, side.e0, side.e1, {b0, b1}, {y, y}, into, shade, texture));
        }
      }
    }
  }
  return faces;
}

// The texel a wall shows at height y of its end `end` (0: p[0] up to p[3],
// 1: p[1] up to p[2]), for a part of the wall that lies above that height
// or below it. Texels are counted whole from the end's bottom as
// PartOfTexture counts them: a part above starts on the texel nearest its
// share of the height, a part below ends on the one before.
Texel TexelAt(const Face& wall, size_t end, int32_t y, bool above) {
  const size_t bottom = end == 0 ? 0 : 1, top = end == 0 ? 3 : 2;
  const int32_t height = wall.p[bottom].y - wall.p[top].y;
  auto along = [&](int32_t from, int32_t to) {
    if (from == to || height == 0) return from;
    const int32_t count = std::abs(to - from) + 1, way = to > from ? 1 : -1;
    const int64_t share = int64_t(wall.p[bottom].y - y) * count;   // texels below y, x height
    const int32_t k = int32_t((2 * share + height) / (2 * int64_t(height)));
    return from + way * std::clamp(above ? k : k - 1, 0, count - 1);
  };
  return {along(wall.uv[bottom].u, wall.uv[top].u), along(wall.uv[bottom].v, wall.uv[top].v)};
}

// The part of a wall between the heights high and low (high above), with
// the texels its corners show of the wall's texture.
Face PartOfWall(const Face& wall, int32_t high, int32_t low) {
  Face part = wall;
  for (const auto& [bottom, top, end] : {std::array<size_t, 3>{0, 3, 0}, std::array<size_t, 3>{1, 2, 1}}) {
    const int32_t b = std::min(wall.p[bottom].y, low), t = std::max(wall.p[top].y, high);
    part.p[bottom].y = b;
    part.p[top].y = t;
    if (b != wall.p[bottom].y) part.uv[bottom] = TexelAt(wall, end, b, true);
    if (t != wall.p[top].y) part.uv[top] = TexelAt(wall, end, t, false);
  }
  return part;
}

// Splits the walls so that faces meet along whole edges: a corner of any
// face that lies inside the upright edge of a wall (a riser's top against
// the wall beside it, a storey of a wall beside a raised floor) cuts that
// wall across at its height. The accelerator puts each corner on its own
// whole pixel, so the wall's edge passed beside the corner, and the row of
// pixels between them showed what lay behind. A cut leaves corners on the
// wall's other edge, which cut the walls there in turn. Each part keeps the
// part of the texture it showed: the bricks stay where they were.
std::vector<Face> ShareEdgesWhole(std::vector<Face> faces) {
  for (size_t i = 0; i < faces.size(); ++i) faces[i].whole = i;
  const std::vector<Face> wholes = faces;
  for (bool cut = true; cut;) {
    cut = false;
    std::vector<V3> corners;
    for (const Face& f : faces) corners.insert(corners.end(), f.p.begin(), f.p.end());
    std::vector<Face> parts;
    for (const Face& f : faces) {
      std::vector<int32_t> cuts;
      if (f.wall) {
        for (const V3& c : corners)
          for (const auto& [bottom, top] : {std::pair<size_t, size_t>{0, 3}, std::pair<size_t, size_t>{1, 2}})
            if (c.x == f.p[bottom].x && c.z == f.p[bottom].z && c.y > f.p[top].y && c.y < f.p[bottom].y)
              cuts.push_back(c.y);
      }
      std::sort(cuts.begin(), cuts.end());
      cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
      if (cuts.empty()) {
        parts.push_back(f);
        continue;
      }
      // A cut runs straight across: it must meet both upright edges.
      const int32_t high = std::max(f.p[2].y, f.p[3].y), low = std::min(f.p[0].y, f.p[1].y);
      if (cuts.front() < high || cuts.back() > low)
        throw std::logic_error("ShareEdgesWhole: a corner inside a wall would cut across its sloping edge");
      // Each part is taken from the whole wall, so its texels are counted
      // once, however many times the wall is cut.
      int32_t y = std::min(f.p[2].y, f.p[3].y);
      for (const int32_t c : cuts) {
        parts.push_back(PartOfWall(wholes[f.whole], y, c));
        y = c;
      }
      parts.push_back(PartOfWall(wholes[f.whole], y, std::max(f.p[0].y, f.p[1].y)));
      cut = true;
    }
    faces = std::move(parts);
  }
  return faces;
}

// A straight cut across those faces of a room that lie wholly inside the
// box lo..hi (room coordinates): along x = at (axis 0) or z = at (axis 2).
// The software renderer sorts a room's face by its farthest corner, so a
// long face beside something drawn below it (the spikes in a trench) keys
// far behind the nearer part of itself and is drawn first; cut smaller,
// each part keys near where it lies.
struct FaceCut {
  int axis;
  int32_t at;
  V3 lo, hi;
};

int32_t Along(const V3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// The two parts of a quad on either side of a cut through two of its
// edges. Each part keeps its share of the texture in whole texels: the
// part before the cut ends on the texel before the one nearest its share,
// the part after starts on that one, as a split block's texture is shared.
std::array<Face, 2> CutFace(const Face& f, int axis, int32_t at) {
  std::array<Face, 2> part{f, f};
  std::array<size_t, 2> n{0, 0};
  for (size_t i = 0; i < 4; ++i) {
    const size_t j = (i + 1) % 4;
    const int32_t da = Along(f.p[i], axis) - at, db = Along(f.p[j], axis) - at;
    if (da == 0) throw std::logic_error("CutFace: a cut through a corner");
    const size_t side = da < 0 ? 0 : 1;
    if (n[side] == 4) throw std::logic_error("CutFace: a cut that is not straight across");
    part[side].p[n[side]] = f.p[i];
    part[side].uv[n[side]++] = f.uv[i];
    if ((da < 0) == (db < 0)) continue;
    // The share of the edge before the cut: num / den, 0 < num < den.
    const int64_t num = std::abs(int64_t(da)), den = std::abs(int64_t(db) - da);
    auto mix = [&](int32_t a, int32_t b) {
      const int64_t q = int64_t(b - a) * num;   // rounded to the nearest unit, either way
      return int32_t(a + (q >= 0 ? (q + den / 2) / den : -((den / 2 - q) / den)));
    };
    const V3 m{mix(f.p[i].x, f.p[j].x), mix(f.p[i].y, f.p[j].y), mix(f.p[i].z, f.p[j].z)};
    auto texel = [&](int32_t a, int32_t b, bool after) {
      if (a == b) return a;
      const int32_t count = std::abs(b - a) + 1, way = b > a ? 1 : -1;
      const int32_t k = int32_t((int64_t(count) * num * 2 + den) / (2 * den));
      return a + way * std::clamp(after ? k : k - 1, 0, count - 1);
    };
    for (const size_t to : {size_t(0), size_t(1)}) {
      // The part the edge runs into from here takes the texel on its side.
      const bool after = (to == 1) == (da < 0);
      if (n[to] == 4) throw std::logic_error("CutFace: a cut that is not straight across");
      part[to].p[n[to]] = m;
      part[to].uv[n[to]++] = {texel(f.uv[i].u, f.uv[j].u, after), texel(f.uv[i].v, f.uv[j].v, after)};
    }
  }
  if (n[0] != 4 || n[1] != 4) throw std::logic_error("CutFace: a cut that is not straight across");
  return part;
}

std::vector<Face> CutFaces(std::vector<Face> faces, const std::vector<FaceCut>& cuts) {
  for (const FaceCut& c : cuts) {
    std::vector<Face> parts;
    for (const Face& f : faces) {
      bool inside = true, before = false, after = false;
      for (const V3& q : f.p) {
        for (int a = 0; a < 3; ++a) inside = inside && Along(q, a) >= Along(c.lo, a) && Along(q, a) <= Along(c.hi, a);
        before = before || Along(q, c.axis) < c.at;
        after = after || Along(q, c.axis) > c.at;
      }
      if (!inside || !before || !after) {
        parts.push_back(f);
        continue;
      }
      for (const Face& part : CutFace(f, c.axis, c.at)) parts.push_back(part);
    }
    faces = std::move(parts);
  }
  return faces;
}

// Where p lies strictly inside the edge a..b: its share of the way along
// (0 < t < 1), or none.
std::optional<double> InsideEdge(const V3& p, const V3& a, const V3& b) {
  const int64_t abx = b.x - a.x, aby = b.y - a.y, abz = b.z - a.z;
  const int64_t apx = p.x - a.x, apy = p.y - a.y, apz = p.z - a.z;
  if (aby * apz - abz * apy != 0 || abz * apx - abx * apz != 0 || abx * apy - aby * apx != 0) return std::nullopt;
  const int64_t t = abx * apx + aby * apy + abz * apz, whole = abx * abx + aby * aby + abz * abz;
  if (t <= 0 || t >= whole) return std::nullopt;
  return double(t) / double(whole);
}

bool TrueCorner(const V3& a, const V3& b, const V3& c) {
  const int64_t ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - b.x, vy = c.y - b.y, vz = c.z - b.z;
  return uy * vz - uz * vy != 0 || uz * vx - ux * vz != 0 || ux * vy - uy * vx != 0;
}

// Mends the corners a cut left inside the edges of the faces beside it
// (the floor beyond the cut floor's edge, the wall below it): each such
// face takes the corner into its outline and is drawn as a quad and
// triangles of its own corners, for the accelerator, which puts every
// corner on its own whole pixel, showed through the gap between a corner
// and an edge passing beside it. A triangle is written as a face whose
// last corner is its first.
std::vector<Face> MendCornersInsideEdges(const std::vector<Face>& faces) {
  std::vector<V3> corners;
  for (const Face& f : faces) corners.insert(corners.end(), f.p.begin(), f.p.end());
  std::vector<Face> out;
  for (const Face& f : faces) {
    std::vector<std::pair<V3, Texel>> ring;
    for (size_t i = 0; i < 4; ++i) {
      const V3 &a = f.p[i], &b = f.p[(i + 1) % 4];
      // A triangle's repeated corner is taken once; the edge after it is
      // looked along all the same.
      if (ring.empty() || !(ring.back().first == a)) ring.push_back({a, f.uv[i]});
      std::vector<std::pair<double, V3>> on;
      for (const V3& c : corners)
        if (const std::optional<double> t = InsideEdge(c, a, b))
          if (std::none_of(on.begin(), on.end(), [&](const auto& o) { return o.second == c; })) on.push_back({*t, c});
      std::sort(on.begin(), on.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
      const Texel &ua = f.uv[i], &ub = f.uv[(i + 1) % 4];
      for (const auto& [t, c] : on)
        ring.push_back({c, Texel{int32_t(std::lround(ua.u + t * (ub.u - ua.u))),
                                 int32_t(std::lround(ua.v + t * (ub.v - ua.v)))}});
    }
    if (ring.size() > 1 && ring.back().first == ring.front().first) ring.pop_back();
    if (ring.size() <= 4) {
      out.push_back(f);
      continue;
    }
    auto corner_at = [](const std::vector<std::pair<V3, Texel>>& r, size_t j) {
      const size_t n = r.size();
      return TrueCorner(r[(j + n - 1) % n].first, r[j].first, r[(j + 1) % n].first);
    };
    auto emit = [&](const std::vector<std::pair<V3, Texel>>& r) {
      Face g = f;
      for (size_t k = 0; k < 4; ++k) {
        const auto& c = k < r.size() ? r[k] : r[0];
        g.p[k] = c.first;
        g.uv[k] = c.second;
      }
      out.push_back(g);
    };
    // Clip triangles off at true corners, first those beside a corner that
    // lies inside an edge, until a quad of four true corners is left.
    for (;;) {
      const size_t n = ring.size();
      bool straight = false;
      for (size_t j = 0; j < n; ++j) straight = straight || !corner_at(ring, j);
      if (n == 3 || (n == 4 && !straight)) break;
      size_t best = n;
      for (int pass = 0; pass < 2 && best == n; ++pass)
        for (size_t j = 0; j < n && best == n; ++j) {
          if (!corner_at(ring, j)) continue;
          std::vector<std::pair<V3, Texel>> rest = ring;
          rest.erase(rest.begin() + std::ptrdiff_t(j));
          bool area = false;
          for (size_t k = 0; k < rest.size(); ++k) area = area || corner_at(rest, k);
          if (!area) continue;
          if (pass == 0 && corner_at(ring, (j + 1) % n) && corner_at(ring, (j + n - 1) % n)) continue;
          best = j;
        }
      if (best == n) throw std::logic_error("MendCornersInsideEdges: no corner to clip");
      emit({ring[(best + n - 1) % n], ring[best], ring[(best + 1) % n]});
      ring.erase(ring.begin() + std::ptrdiff_t(best));
    }
    emit(ring);
  }
  return out;
}

std::vector<int16_t> RoomSurfaces(LevelPlan& plan, const RoomPlan& room, const Surfaces& tex,
                                  const std::vector<FaceCut>& cuts = {}) {
  RoomMeshBuilder mesh;
  std::vector<Face> faces = ShareEdgesWhole(CutFaces(RoomFaces(plan, room, tex), cuts));
  if (!cuts.empty()) faces = MendCornersInsideEdges(faces);
  for (const Face& f : faces) WriteFace(plan, mesh, f);
  return mesh.Words();
}

void SetFloor(RoomPlan& room, int32_t sx, int32_t sz, int32_t floor) { room.At(sx, sz).floor = int8_t(floor / 256); }
void SetWall(RoomPlan& room, int32_t sx, int32_t sz) { room.At(sx, sz).floor = room.At(sx, sz).ceiling = kWallFloor; }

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

// The model record of `object` in the plan.
level_writer::ModelPlan& ModelOf(LevelPlan& plan, int32_t object) {
  for (auto& m : plan.models)
    if (m.object == object) return m;
  throw std::logic_error("the level has no model of object " + std::to_string(object));
}

// One box of a scenery model: corners (x0, y0, z0) to (x1, y1, z1); a face
// takes the object texture `texture`, or the flat colour `colour` when the
// texture is -1. Each face is `split` x `split` quads (the top and the
// bottom `level_split` x `level_split`, when given; each side `split` across
// and `side_rows` down, when given), each with its own part of the texture.
struct Block {
  int16_t x0, y0, z0, x1, y1, z1;
  int16_t texture, colour;
  int16_t split = 1;
  int16_t level_split = 0;   // the top's and bottom's, when not `split`
  int16_t side_rows = 0;     // down each side, when not `split`
};

// Part (i, j) of `split_i` x `split_j` of the object texture `texture`, a
// rectangle on its page: i counts along its first edge (corner 0 to 1), j
// along its last (corner 0 to 3). Its corners are in the texture's order;
// a part already in the plan is used again.
int16_t PartOfTexture(LevelPlan& plan, int16_t texture, int32_t i, int32_t j, int32_t split_i, int32_t split_j) {
  const auto& c = plan.object_textures[size_t(texture)].corners;
  // A texel position is in the high byte; the rectangle's far edge is its
  // last texel.
  const int32_t u0 = c[0].u >> 8, u1 = c[1].u >> 8, v0 = c[0].v >> 8, v1 = c[3].v >> 8;
  auto at = [](int32_t from, int32_t to, int32_t n, int32_t split) {
    const int32_t step = (to - from + (to > from ? 1 : -1)) / split;
    return std::array<int32_t, 2>{from + n * step, from + (n + 1) * step - (to > from ? 1 : -1)};
  };
  const std::array<int32_t, 2> u = at(u0, u1, i, split_i), v = at(v0, v1, j, split_j);
  return TextureWithCorners(plan, texture,
                            {Texel{u[0], v[0]}, Texel{u[1], v[0]}, Texel{u[1], v[1]}, Texel{u[0], v[1]}});
}

// A mesh of blocks seen from outside, each face with its own four corners
// and a shade by its facing (the top brightest, as the rooms' floors and
// walls), so the texture of each face (or each part of a split face) spans
// it whole. Returns its mesh pointer index.
int16_t AddBlocksMesh(LevelPlan& plan, const std::vector<Block>& blocks) {
  ObjectMeshBuilder mesh;
  int32_t lo[3] = {1 << 20, 1 << 20, 1 << 20}, hi[3] = {-(1 << 20), -(1 << 20), -(1 << 20)};
  for (const Block& b : blocks) {
    const int32_t box[2][3] = {{b.x0, b.y0, b.z0}, {b.x1, b.y1, b.z1}};
    for (int32_t k = 0; k < 3; ++k) lo[k] = std::min(lo[k], box[0][k]), hi[k] = std::max(hi[k], box[1][k]);
    // Each face: the axis it faces along, the side (0 low, 1 high), shade.
    for (int32_t axis = 0; axis < 3; ++axis) {
      for (int32_t side = 0; side < 2; ++side) {
        const int32_t u = (axis + 1) % 3, v = (axis + 2) % 3;
        V3 into{0, 0, 0};
        (axis == 0 ? into.x : axis == 1 ? into.y : into.z) = side == 0 ? 1 : -1;
        const int16_t shade = int16_t(axis == 1 ? (side == 0 ? 3600 : 6000) : axis == 0 ? 4400 : 5000);
        // The face's grid of corners, each a vertex that the parts beside
        // it share: a mesh has room for so many vertices. Along y (a
        // side's u or v) a side has its own count.
        const int32_t split = axis == 1 && b.level_split ? b.level_split : b.split;
        const int32_t rows = axis != 1 && b.side_rows ? b.side_rows : split;
        const int32_t split_u = u == 1 ? rows : split, split_v = v == 1 ? rows : split;
        const int32_t n = split_v + 1;
        std::vector<V3> at(size_t((split_u + 1) * n));
        std::vector<int16_t> index(at.size());
        for (int32_t i = 0; i <= split_u; ++i) {
          for (int32_t j = 0; j <= split_v; ++j) {
            int32_t q[3];
            q[axis] = box[side][axis];
            q[u] = box[0][u] + (box[1][u] - box[0][u]) * i / split_u;
            q[v] = box[0][v] + (box[1][v] - box[0][v]) * j / split_v;
            at[size_t(i * n + j)] = V3{q[0], q[1], q[2]};
            index[size_t(i * n + j)] = int16_t(mesh.AddVertex(int16_t(q[0]), int16_t(q[1]), int16_t(q[2])));
            mesh.shades.push_back(shade);
          }
        }
        for (int32_t su = 0; su < split_u; ++su) {
          for (int32_t sv = 0; sv < split_v; ++sv) {
            // The part's corners, su and sv parts along the face's u and v.
            std::array<V3, 4> p{};
            std::array<int16_t, 4> v4{};
            const int32_t corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (size_t c = 0; c < 4; ++c) {
              const size_t k = size_t((su + corners[c][0]) * n + sv + corners[c][1]);
              p[c] = at[k];
              v4[c] = index[k];
            }
            // Mirrored, the texture's first edge runs the other way along u.
            const bool mirrored = !WindsTowardTheEye(p, into);
            if (mirrored) std::swap(v4[0], v4[1]), std::swap(v4[2], v4[3]);
            if (b.texture < 0) {
              mesh.AddFlatQuad(v4[0], v4[1], v4[2], v4[3], b.colour);
            } else {
              const int16_t texture =
                  split_u * split_v == 1
                      ? b.texture
                      : PartOfTexture(plan, b.texture, mirrored ? split_u - 1 - su : su, sv, split_u, split_v);
              mesh.AddTexturedQuad(v4[0], v4[1], v4[2], v4[3], texture);
            }
          }
        }
      }
    }
  }
  std::vector<int16_t> words = mesh.Words();
  // The renderers project at most this many vertices of a mesh.
  if (words[5] > kMaxProjectedVertices) throw std::logic_error("AddBlocksMesh: more vertices than a mesh may have");
  // The bounding sphere round the blocks' middle.
  int32_t r2 = 0;
  for (int32_t k = 0; k < 3; ++k) r2 += (hi[k] - lo[k]) * (hi[k] - lo[k]) / 4;
  for (int32_t k = 0; k < 3; ++k) words[size_t(k)] = int16_t((lo[k] + hi[k]) / 2);
  words[3] = int16_t(std::sqrt(double(r2)) + 1);
  plan.mesh_pointers.push_back(int32_t(plan.mesh_words.size() * 2));
  plan.mesh_words.insert(plan.mesh_words.end(), words.begin(), words.end());
  return int16_t(plan.mesh_pointers.size() - 1);
}

// Points every mesh of `object`'s model at `mesh`, and sets the bounds of
// its key frames (x, y, z min and max) to `bounds`.
void Reshape(LevelPlan& plan, int32_t object, int16_t mesh, const std::array<int16_t, 6>& bounds) {
  const level_writer::ModelPlan& m = ModelOf(plan, object);
  for (int16_t i = 0; i < m.mesh_count; ++i)
    plan.mesh_pointers[size_t(m.first_mesh + i)] = plan.mesh_pointers[size_t(mesh)];
  const int32_t frame_words = 10 + 2 * m.mesh_count;
  const level_writer::AnimPlan& first = plan.anims[size_t(m.first_anim)];
  const int32_t frames = first.last_frame - first.first_frame + 1;
  for (int32_t f = 0; f < frames; ++f) {
    const size_t at = size_t(m.frame_offset / 2 + f * frame_words);
    const int16_t order[6] = {bounds[0], bounds[3], bounds[1], bounds[4], bounds[2], bounds[5]};
    for (size_t k = 0; k < 6; ++k) plan.frames[at + k] = order[k];
  }
}

// Levers, keyholes and puzzle holes stand at the centre of the sector
// before their wall and face it (kWallFace). Their meshes and bounds lie on
// that face, shallow, so that she stands against them where she stops
// against the wall. The plate `on_wall` in `colour`, as the model of
// `object` at rest.
void MountOnWall(LevelPlan& plan, int32_t object, int16_t colour, const WallPlate& on_wall) {
  const int16_t top = int16_t(kPlateFoot - on_wall.height), front = int16_t(kWallFace - on_wall.depth);
  const Block plate{-60, top, front, 60, kPlateFoot, kWallFace, -1, colour};
  Reshape(plan, object, AddBlocksMesh(plan, {plate}), {plate.x0, plate.y0, plate.z0, plate.x1, plate.y1, plate.z1});
}

// Gives every flat face of mesh `mesh` that has colour `from` colour `to`.
void Recolour(LevelPlan& plan, int16_t mesh, int16_t from, int16_t to) {
  std::vector<int16_t>& w = plan.mesh_words;
  // Past the sphere and flags, the vertices, and the normals (a positive
  // count) or shades (a negative one).
  size_t at = size_t(plan.mesh_pointers[size_t(mesh)] / 2) + 5;
  at += 1 + 3 * size_t(w[at]);
  const int16_t lighting = w[at];
  at += 1 + (lighting > 0 ? 3 * size_t(lighting) : size_t(-lighting));
  // Textured quads and triangles, then flat quads and triangles: vertex
  // indices and, last, the face's texture or colour.
  constexpr struct {
    size_t words;
    bool flat;
  } kFaceLists[] = {{5, false}, {4, false}, {5, true}, {4, true}};
  for (const auto& list : kFaceLists) {
    const int16_t faces = w[at++];
    for (int16_t f = 0; f < faces; ++f, at += list.words)
      if (list.flat && w[at + list.words - 1] == from) w[at + list.words - 1] = to;
  }
}

// The body meshes the gun models lend her, as her own with the guns on
// them: holstered, the pistols, magnums and uzis hang at her thighs and the
// shotgun is strapped across her back; drawn, they are in her hands.
void DressTheGuns(LevelPlan& plan) {
  auto lend = [&plan](int32_t object, int32_t slot, std::vector<Block> blocks) {
    const level_writer::ModelPlan& m = ModelOf(plan, object);
    plan.mesh_pointers[size_t(m.first_mesh + slot)] = plan.mesh_pointers[size_t(AddBlocksMesh(plan, blocks))];
  };
  // Her own parts (her figure's boxes): a thigh, a hand, the torso.
  auto own = [](int32_t mesh, int16_t colour) {
    const std::array<int16_t, 6> b = HerPartBox(mesh);
    return Block{b[0], b[1], b[2], b[3], b[4], b[5], -1, colour};
  };
  const Block thigh = own(kLeftThighMesh, kSkinColour), hand = own(kRightHandMesh, kHandColour);
  const Block torso = own(kTorsoMesh, kTopColour);
  const level_writer::ModelPlan& her = ModelOf(plan, kObjPlayer);
  for (int32_t slot : {kLeftThighMesh, kRightThighMesh})
    Recolour(plan, int16_t(her.first_mesh + slot), kKitSkinColour, kSkinColour);
  // Each holster on the outer side of its thigh, close to it: the left
  // thigh hangs on her +x side, the right on her -x side.
  constexpr int16_t kHolster = 16;
  for (const auto& [object, gun] : {std::pair{kObjPistolAnims, kGunColour}, std::pair{kObjMagnumAnims, kGunColour},
                                    std::pair{kObjUziAnims, kStockColour}}) {
    lend(object, kLeftThighMesh,
         {thigh, Block{thigh.x1, 40, -20, int16_t(thigh.x1 + kHolster), 170, 22, -1, kHolsterColour}});
    lend(object, kRightThighMesh,
         {thigh, Block{int16_t(thigh.x0 - kHolster), 40, -20, thigh.x0, 170, 22, -1, kHolsterColour}});
    // In the hand the gun points on along the arm.
    for (int32_t slot : {kRightHandMesh, kLeftHandMesh})
      lend(object, slot, {hand, Block{-10, 40, -12, 10, 150, 30, -1, int16_t(gun)}});
  }
  // The shotgun strapped across her back: its stock and barrel on the
  // torso's back face.
  lend(kObjShotgunAnims, kTorsoMesh,
       {torso, Block{-24, -70, int16_t(torso.z0 - 31), 24, 40, torso.z0, -1, kStockColour},
        Block{-12, -330, int16_t(torso.z0 - 21), 12, -70, int16_t(torso.z0 - 3), -1, kGunColour}});
  lend(kObjShotgunAnims, kRightHandMesh, {hand, Block{-10, 30, -12, 10, 300, 12, -1, kGunColour}});
  lend(kObjShotgunAnims, kLeftHandMesh, {hand, Block{-14, 20, -14, 14, 110, 14, -1, kStockColour}});
}

// While she fires, the game draws the uzi model's head in her head's place
// (her face as she fires). The kit's is a grey copy of her head, so that
// place gets her own head: the same mesh, taken once her figure is final,
// so that whatever shapes her head shapes it while she fires too.
void GiveHerHeadWhileSheFires(LevelPlan& plan) {
  const level_writer::ModelPlan& her = ModelOf(plan, kObjPlayer);
  const level_writer::ModelPlan& firing = ModelOf(plan, kObjUziAnims);
  plan.mesh_pointers[size_t(firing.first_mesh + kHeadMesh)] = plan.mesh_pointers[size_t(her.first_mesh + kHeadMesh)];
}

// The jamb a door's panel hangs on: at the low or the high end of its
// width (the door's own x).
enum class Hinge { kLowEnd, kHighEnd };

// Sets the range of `anim`'s state change toward `goal`, or adds the change
// when the animation has none yet (its changes stay one run in the table).
void SetStateChange(LevelPlan& plan, int16_t anim, int16_t goal, AnimRange range) {
  const level_writer::AnimPlan& a = plan.anims[size_t(anim)];
  for (int16_t c = 0; c < a.change_count; ++c) {
    const AnimStateChange& change = plan.state_changes[size_t(a.first_change + c)];
    if (change.goal_state == goal) {
      plan.ranges[size_t(change.first_range)] = range;
      return;
    }
  }
  if (a.change_count != 0) throw std::logic_error("a further state change would split the run");
  plan.AddStateChange(anim, goal, range);
}

// A door of object `object` whose panel (mesh `panel`, its box `box`: x, y,
// z min and max) swings open into its room on `hinge`, a quarter turn over
// kDoorSwingFrames frames, and shut again the same way. Open, the panel
// stands out from the wall beside its doorway in the room's open space,
// where nothing of the room is drawn over it: a panel put away inside the
// ceiling or a wall is drawn over that stone by a renderer that sorts its
// faces by depth.
constexpr int16_t kDoorSwingFrames = 30;
void AddSwingingDoor(LevelPlan& plan, int32_t object, int16_t panel, const std::array<int16_t, 6>& box, Hinge hinge) {
  bool has_model = false;
  for (const auto& m : plan.models) has_model = has_model || m.object == object;
  if (!has_model) plan.AddModel(object, 1, 1, 0);
  Reshape(plan, object, panel, box);
  const int16_t closed = ModelOf(plan, object).first_anim;
  // The hinge's axis stands at the panel's corner on the doorway's plane
  // (its z min), and the panel turns about it toward the room (+z).
  const double hinge_x = hinge == Hinge::kLowEnd ? box[0] : box[3], hinge_z = box[2];
  const int32_t turn = hinge == Hinge::kLowEnd ? -0x4000 : 0x4000;
  std::vector<std::vector<int16_t>> keys;
  for (int32_t k = 0; k <= kDoorSwingFrames; ++k) {
    const double t = double(k) / kDoorSwingFrames;
    // Eased in and out, to the key frame's 1024ths of a turn.
    const int32_t units = int32_t(std::lround(turn / 64.0 * t * t * (3 - 2 * t)));
    const double a = units * 64 * 2 * kPi / 65536, c = std::cos(a), s = std::sin(a);
    auto turned = [&](double x, double z) {   // about the hinge
      return std::array<double, 2>{hinge_x + c * (x - hinge_x) + s * (z - hinge_z),
                                   hinge_z + c * (z - hinge_z) - s * (x - hinge_x)};
    };
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    for (const int16_t x : {box[0], box[3]}) {
      for (const int16_t z : {box[2], box[5]}) {
        const std::array<double, 2> p = turned(x, z);
        for (size_t i = 0; i < 2; ++i) lo[i] = std::min(lo[i], p[i]), hi[i] = std::max(hi[i], p[i]);
      }
    }
    // The root's offset carries the mesh's origin to where the turn about
    // the hinge puts it.
    const std::array<double, 2> origin = turned(0, 0);
    const uint32_t rotation = uint32_t(units & 1023) << 10;
    keys.push_back({int16_t(std::floor(lo[0])), int16_t(std::ceil(hi[0])), box[1], box[4], int16_t(std::floor(lo[1])),
                    int16_t(std::ceil(hi[1])), int16_t(std::lround(origin[0])), 0, int16_t(std::lround(origin[1])), 0,
                    int16_t(rotation & 0xffff), int16_t(rotation >> 16)});
  }
  auto add_keys = [&plan](auto first, auto last) {
    const int32_t offset = int32_t(plan.frames.size() * 2);
    for (auto k = first; k != last; ++k) plan.frames.insert(plan.frames.end(), k->begin(), k->end());
    return offset;
  };
  // Shut at rest (frame 0), swinging open (1..N), open at rest (N), swinging
  // shut (1..N); the rests take their goals' changes at their one frame and
  // the frame past it.
  const int32_t swinging_open = add_keys(keys.begin() + 1, keys.end());
  const int32_t swinging_shut = add_keys(keys.rbegin() + 1, keys.rend());
  plan.anims[size_t(closed)].frame_offset = add_keys(keys.begin(), keys.begin() + 1);
  const int16_t opening = plan.AddAnimation(kDoorSwingFrames, 1, swinging_open);
  const int16_t open = plan.AddAnimation(1, 1, swinging_open + (kDoorSwingFrames - 1) * 24);
  const int16_t shutting = plan.AddAnimation(kDoorSwingFrames, 0, swinging_shut);
  for (const int16_t swing : {opening, shutting}) {
    plan.anims[size_t(swing)].first_frame = 1;
    plan.anims[size_t(swing)].last_frame = kDoorSwingFrames;
  }
  plan.anims[size_t(opening)].next_anim = open;
  plan.anims[size_t(opening)].next_frame = kDoorSwingFrames;
  plan.anims[size_t(open)].first_frame = plan.anims[size_t(open)].last_frame = kDoorSwingFrames;
  plan.anims[size_t(open)].next_frame = kDoorSwingFrames;
  plan.anims[size_t(shutting)].next_anim = closed;
  SetStateChange(plan, closed, 1, {0, 1, opening, 1});
  plan.AddStateChange(open, 0, {kDoorSwingFrames, kDoorSwingFrames + 1, shutting, 1});
}

// The objects of the scenery as a player expects them: a door a wooden
// panel that fills its doorway and swings open into its room, a block a
// stone cube a sector wide, a spike bed a plate of spikes over its sector,
// the puzzle hole a dark recess on the wall and the filled one showing the
// piece.
void ShapeScenery(LevelPlan& plan, const Surfaces& tex) {
  // A door stands 72 units before the doorway's plane, facing back into
  // its room: across its doorway is its x, toward the doorway -z. The
  // hall's hangs on the jamb toward the platform, the pool hall's on the
  // jamb away from the wall beside its doorway, so that both swing open
  // into open floor.
  const std::array<int16_t, 6> panel_box = {-6, int16_t(kCeiling), -72, 1018, 0, -8};
  const int16_t panel = AddBlocksMesh(plan, {Block{-6, int16_t(kCeiling), -72, 1018, 0, -8, tex.wood, 0}});
  AddSwingingDoor(plan, kHallDoor, panel, panel_box, Hinge::kLowEnd);
  AddSwingingDoor(plan, kShrineDoor, panel, panel_box, Hinge::kHighEnd);

  // The block's sides in upright strips, 16 to a side and each the side's
  // whole height (its top and bottom, which she never stands against, in
  // 4 x 4 squares), set back 32 units from its sector's edges: the software
  // renderer draws faces far to near, an object's at its corners' mean
  // depth and a room's at its farthest corner's.
  // - She stands just before a side as she moves the block, her hands on
  //   it. A side a sector wide, whose middle lies nearer the camera behind
  //   her than she does, was drawn over her; squares a quarter of a sector
  //   wide were still drawn over her hands whenever the camera looked at
  //   the side aslant. A strip's middle lies beside her hands, at half the
  //   block's height, below them.
  // - Pulled out of the alcove's mouth, a side lies against the wall west
  //   of the alcove, hidden behind that wall's face round the corner from
  //   the ledge's nook. Squares high on the side lay nearer an eye there,
  //   looking down, than the wall's face at its foot (the nook's floor,
  //   half the block's height), and were drawn over it in a staircase; a
  //   strip's middle is at that height. Set back, a side lies behind the
  //   wall's farthest corner also where the eye looks along the wall away
  //   from the block: less than 32 units still let a band of it over the
  //   wall as the camera left the alcove.
  constexpr int16_t kBlockSetBack = 32;
  constexpr int16_t kNear = -512 + kBlockSetBack, kFar = 512 - kBlockSetBack;
  const int16_t block = AddBlocksMesh(plan, {Block{kNear, -1024, kNear, kFar, 0, kFar, tex.floor_a, 0, 16, 4, 1}});
  Reshape(plan, kObjPushBlockFirst, block, {-512, -1024, -512, 512, 0, 512});
  HoldStill(plan, kObjPushBlockFirst);

  // The bed's plate in small squares: she falls onto it and dies among its
  // spikes, and the software renderer, drawing far faces first, drew its
  // top whole (its middle nearer than her) over her legs.
  std::vector<Block> bed = {Block{-500, -40, -500, 500, 0, 500, -1, 33, 1, 10}};
  for (int16_t i = -1; i <= 1; ++i)
    for (int16_t j = -1; j <= 1; ++j)
      bed.push_back(Block{int16_t(i * 300 - 24), -300, int16_t(j * 300 - 24), int16_t(i * 300 + 24), -40,
                          int16_t(j * 300 + 24), -1, 35});
  Reshape(plan, kObjSpikeBed, AddBlocksMesh(plan, bed), {-500, -300, -500, 500, 0, 500});

  DressTheGuns(plan);

  ShapeLever(plan);
  MountOnWall(plan, kObjKeyhole1, 51, kKeyholePlate);             // a gold plate
  MountOnWall(plan, kObjSocket1, 33, kSocketPlate);               // a dark recess
  MountOnWall(plan, kObjFilledSocket1, 50, kFilledSocketPlate);   // the blue piece in it
  ShapeHerUseOfHoles(plan);
}

// The in-level cut-scene of the artefact: the camera swings round her from
// behind, rising a little and drawing in, and comes to rest at her left,
// the pedestal beside her in view, in the frame that gives her the
// artefact. That frame ends the level (see LevelOne), so the statistics
// come up over this still view; the keys hold it for the rest of her
// sequence all the same.
std::vector<CutSceneFrame> ArtefactCameraKeys() {
  constexpr int32_t kKeys = 110;
  constexpr int32_t kSweep = 44;   // the frame of her sequence that gives it to her
  std::vector<CutSceneFrame> keys;
  for (int32_t i = 0; i < kKeys; ++i) {
    const double t = double(std::min(i, kSweep)) / kSweep;
    const double eased = t * t * (3 - 2 * t);   // slow from the chase view, slow to rest
    const double a = kPi + 0.55 * kPi * eased;
    const double r = 1800 - 400 * eased;
    const auto x = int16_t(std::lround(r * std::sin(a))), z = int16_t(std::lround(r * std::cos(a)));
    keys.push_back(CutSceneFrame{0, -450, 0, x, int16_t(std::lround(-700 - 180 * eased)), z, 12000, 0});
  }
  return keys;
}

// The hall: the start, a lever that opens the door east, a slope up to a
// platform with the key on it, a ledge to climb with a medi pack and a
// secret on top, and a block to pull from the mouth of an alcove that
// holds the second secret. Returns the lever's item number.
int16_t BuildHall(LevelPlan& plan) {
  RoomPlan& hall = plan.rooms[size_t(kHall)];
  // The platform, two sectors deep, and the slope up to it. The key lies
  // on its southern half, away from its walls: she takes it facing east,
  // and the camera, swinging round to watch her from the front and back
  // behind her as she turns to go, has the platform's northern half on one
  // side of her and the hall's floor on the other. On a platform a sector
  // deep, or in its corner, it found no room beside her and swept past her
  // body along the wall.
  for (int16_t sz : {1, 2}) {
    SetFloor(hall, 3, sz, -512);   // rising eastwards
    plan.SetFloorData(kHall, 3, sz, {level_writer::FloorSlope(2, 0)});
    SetFloor(hall, 4, sz, -512);
    SetFloor(hall, 5, sz, -512);
  }
  // The ledge, a climb up from the floor: a nook two sectors wide, its
  // medi pack in the middle near the edge. In a nook a sector wide, or
  // against its back or side walls, the chase camera finds no room round
  // her and comes in against her body.
  SetFloor(hall, 1, 5, -512);
  SetFloor(hall, 2, 5, -512);
  // The alcove, two sectors wide, (4, 5) and (5, 5), behind a mouth a
  // sector wide at (4, 4) that the block closes; a wall east of the mouth
  // leaves her the block to pull out west. She takes its medi pack facing
  // into it, the camera swinging round into its other half; in an alcove
  // a sector wide it found no room beside her and came in against her
  // body, there and as she turned to leave.
  SetWall(hall, 3, 5);
  SetWall(hall, 5, 4);
  // The high ledge against the north wall, west of the slope: too high to
  // climb from the floor, she jumps up to its edge and hangs from it. Its
  // edge ends in the open at both ends, beside the nook west of it and the
  // slope's foot east of it: shimmied to an end against a wall, her
  // shoulders, wider than her reach, would go into that wall.
  SetFloor(hall, kHighLedgeWestX / 1024, kHighLedgeEdgeZ / 1024 - 1, kHighLedgeTop);

  AddFacing(plan, kObjPlayer, kHall, kStartX, 0, kStartZ, kYawWest);
  const int16_t lever = AddFacing(plan, kObjLever, kHall, kLeverX, 0, kLeverZ, kYawWest);
  plan.AddItemOnSector(kObjKey1, kHall, 4, 2);   // the key, on the platform
  plan.AddItem(kObjSmallMedipack, kHall, 2 * 1024, -512, 5 * 1024 + 256);
  for (int16_t sx : {1, 2})
    plan.SetFloorData(kHall, sx, 5, {Trigger(kTriggerPlain, 0x3e00 | kTriggerOnce, {Act(kActionSecret, 0)})});
  plan.AddItemOnSector(kObjPushBlockFirst, kHall, 4, 4);   // before the alcove
  plan.AddItemOnSector(kObjLargeMedipack, kHall, 4, 5);    // in it
  for (int16_t sx : {4, 5})
    plan.SetFloorData(kHall, sx, 5, {Trigger(kTriggerPlain, 0x3e00 | kTriggerOnce, {Act(kActionSecret, 1)})});
  return lever;
}

// The roll turns her round: its key frames, one a frame, spin her body a
// half turn as she rolls (ShapeHerMoves poses them); on its last frame the
// turn passes to her facing (the scripted effect that turns an item
// round), where the frame's own spin is back at none, so the stand that
// follows faces back the way she came.
void TurnTheRoll(LevelPlan& plan) {
  constexpr int16_t kRollAnim = 146;
  constexpr int32_t kFrameWords = 10 + 2 * kPlayerBodyMeshCount;
  level_writer::AnimPlan& roll = plan.anims[kRollAnim];
  const auto first = plan.frames.begin() + roll.frame_offset / 2;
  const std::vector<int16_t> standing(first, first + kFrameWords);
  roll.frame_offset = int32_t(plan.frames.size() * 2);
  roll.interval = 1;
  // A key frame a frame, and one past the last, as every animation has.
  for (int32_t f = 0; f <= roll.last_frame - roll.first_frame + 1; ++f)
    plan.frames.insert(plan.frames.end(), standing.begin(), standing.end());
  plan.AddCommands(kRollAnim, 1, {kAnimScripted, roll.last_frame, kScriptedTurnAround});
}

// The standing jump up (Alt alone at a stand) took off with the kit's
// speeds, which lift her feet a couple of dozen units: her hands (840
// above her feet) never came near an edge too high to climb from the
// floor. Here she springs up 396, her hands to 1236 above the floor: past
// the block's top (1024) with room to catch it going up or coming down,
// and well short of the high ledge (1536), which only the jump to a ledge
// reaches. That jump (Up and Ctrl at a wall) takes off through the same
// animation with a fall speed of its own, sized to its ledge.
//
// She drifts forward in the air, 4 a frame, 92 in all: a jump up comes
// down where it took off, within a tenth of a sector. Before a drop she
// stands no nearer its edge than her radius and a unit (101: a walk stops
// her there, and where she lands or turns nearer, her stand puts her back
// there), so the drift leaves her on its near side; at 5 a frame (115)
// she went over from there, and at 11 (253) over the court's trench onto
// its spikes from anywhere nearer than 300. Toward a face the drift
// brings her to it before her hands come back down past the block's top
// from as far as 180 off square, 160 at 20 degrees askew (at 3 a frame,
// from 160 and 140); from farther back she comes down short of it, as a
// jump up may. The jump to a ledge leaves the floor a unit or two short
// of the wall (where the wall stopped her) and catches the edge only with
// the wall before her: at less than two a frame the wall's push back (to
// a unit short of it) and the drift would meet it only every other frame.
void ShapeTheJumpUp(LevelPlan& plan) {
  constexpr int16_t kJumpUpTakeOff = 12, kRise = -72, kDrift = 4;
  const level_writer::AnimPlan& take_off = plan.anims[kJumpUpTakeOff];
  if (take_off.command_count != 1 || plan.commands[size_t(take_off.first_command)] != kAnimJump)
    throw std::logic_error("ShapeTheJumpUp: the jump up's take-off ends in a jump");
  plan.commands[size_t(take_off.first_command) + 1] = kRise;    // its fall speed
  plan.commands[size_t(take_off.first_command) + 2] = kDrift;   // its forward speed
}

// A push or a pull leaves her on her spot while the block slides its sector,
// and moves her the sector only as it ends: pulled, the block slid through
// her and hid her for the whole move. Her key frames carry her with it
// instead, her root and her bounds (which the camera aims at as she moves
// a block) stepping along her facing as the block does, up to the sector
// that the move's end gives her.
void CarryHerWithTheBlock(LevelPlan& plan) {
  constexpr int32_t kFrameWords = 10 + 2 * kPlayerBodyMeshCount;
  constexpr int32_t kBoundsZMin = 4, kBoundsZMax = 5, kRootZ = 8;   // words of a key frame
  for (const auto& [anim, way] : {std::pair{kPushAnim, 1}, std::pair{kPullAnim, -1}}) {
    const level_writer::AnimPlan& a = plan.anims[size_t(anim)];
    const int32_t keys = (a.last_frame - a.first_frame) / a.interval + 2;
    for (int32_t k = 0; k < keys; ++k) {
      const int32_t step =
          way * action_kit::kBlockSpeed * std::min<int32_t>(k * a.interval, action_kit::kBlockMoveFrames);
      int16_t* key = &plan.frames[size_t(a.frame_offset / 2 + k * kFrameWords)];
      for (int32_t word : {kBoundsZMin, kBoundsZMax, kRootZ}) key[word] = int16_t(key[word] + step);
    }
  }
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
  ShapeHerFigure(plan);
  TurnTheRoll(plan);
  ShapeTheJumpUp(plan);
  ShapeHerMoves(plan);
  action_kit::AddActionKit(plan);
  CarryHerWithTheBlock(plan);
  ShapeHerHandsOnTheBlock(plan);
  trap_kit::AddTrapModel(plan, kObjSpikeBed);
  // What the front end draws inside a level: the rings' items and the
  // font of the captions and the statistics.
  *tex = PaintLevel(plan);
  AddRingItems(plan);
  ShapeScenery(plan, *tex);
  AddPickupSprites(plan);
  plan.AddRoom(0, 0, kRoomSize, kRoomSize, 0, kCeiling);
  plan.rooms[size_t(kHall)].ambient_shade = 3600;
  plan.rooms[size_t(kHall)].lights.push_back({3 * 1024, -2048, 3 * 1024, 6000, 4096});
  return plan;
}

void FinishLevel(LevelPlan& plan, const Surfaces& tex,
                 const std::vector<std::pair<int16_t, std::vector<FaceCut>>>& cuts = {}) {
  GiveHerHeadWhileSheFires(plan);
  for (size_t r = 0; r < plan.rooms.size(); ++r) {
    std::vector<FaceCut> room_cuts;
    for (const auto& [room, c] : cuts)
      if (size_t(room) == r) room_cuts.insert(room_cuts.end(), c.begin(), c.end());
    plan.rooms[r].mesh = RoomSurfaces(plan, plan.rooms[r], tex, room_cuts);
  }
  plan.AddBoxesUnderFloors(256);   // a creature steps up a quarter sector at most
  for (Box& b : plan.boxes) b.overlap_index |= kBoxBlockable;
}

void EncodeDemo(LevelPlan& plan, const std::vector<int32_t>& words) {
  plan.demo.clear();
  for (int32_t w : words)
    for (int i = 0; i < 4; ++i) plan.demo.push_back(uint8_t(uint32_t(w) >> (8 * i)));
}

}   // namespace

LevelPlan TrainingLevel() {
  Surfaces tex;
  LevelPlan plan = BaseLevel(&tex);
  const int16_t lever = BuildHall(plan);
  plan.SetFloorData(kHall, 1, 3, {Trigger(kTriggerSwitch, 0x3e00, {Act(kActionObject, lever)})});
  plan.SetFloorData(kHall, 5, 3, {Trigger(kTriggerPlain, 0x3e00, {Act(kActionEndLevel, 0)})});
  FinishLevel(plan, tex);
  return plan;
}

LevelPlan LevelOne() {
  Surfaces tex;
  LevelPlan plan = BaseLevel(&tex);
  creature_kit::AddCreature(plan, kObjLeaper);
  ShapeCreature(plan);
  plan.AddRoom(kCourtX, 0, kRoomSize, kRoomSize, 0, kCeiling);
  plan.AddRoom(kPoolHallX, 0, kRoomSize, kRoomSize, kPoolHallFloor, kCeiling);
  plan.AddRoom(kPoolHallX, 0, kRoomSize, kRoomSize, kPoolFloor, 0);
  plan.AddRoom(kShrineX, 0, kRoomSize, kRoomSize, kPoolHallFloor, kCeiling);
  plan.rooms[size_t(kCourt)].ambient_shade = 3000;
  plan.rooms[size_t(kCourt)].lights.push_back({kCourtX + 3 * 1024, -2048, 3 * 1024, 6000, 4096});
  plan.rooms[size_t(kPoolHall)].ambient_shade = 3400;
  plan.rooms[size_t(kPoolHall)].lights.push_back({kPoolHallX + 3 * 1024 + 512, -2048, 3 * 1024 + 512, 6000, 4096});
  plan.rooms[size_t(kPool)].ambient_shade = 2600;
  plan.rooms[size_t(kPool)].lights.push_back({kPoolHallX + 3 * 1024 + 512, 512, 3 * 1024 + 512, 5000, 3072});
  plan.rooms[size_t(kPool)].flags = kRoomWater;
  plan.rooms[size_t(kShrine)].ambient_shade = 3200;
  plan.rooms[size_t(kShrine)].lights.push_back({kShrineX + 3 * 1024 + 512, -2048, 3 * 1024 + 512, 5600, 3072});
  plan.AddDoorway(kHall, kCourt, 3);
  plan.AddDoorway(kCourt, kPoolHall, 3);
  plan.AddDoorway(kPoolHall, kShrine, 1);

  // The hall's lever opens its door east into the court.
  const int16_t lever = BuildHall(plan);
  const int16_t door = AddFacing(plan, kHallDoor, kHall, 5 * 1024 + 952, 0, 3 * 1024 + 6, kYawWest);
  plan.SetFloorData(kHall, 1, 3,
                    {Trigger(kTriggerSwitch, 0x3e00, {Act(kActionObject, lever), Act(kActionObject, door)})});

  // The court: a trench across it, too wide to step over, with spikes at
  // its bottom where the way crosses it; the pickups of the guns.
  RoomPlan& court = plan.rooms[size_t(kCourt)];
  for (int16_t sz = 1; sz <= 5; ++sz) SetFloor(court, kTrenchColumn, sz, kTrenchFloor);
  for (int16_t sz = 2; sz <= 4; ++sz) plan.AddItemOnSector(kObjSpikeBed, kCourt, kTrenchColumn, sz);
  // The clips and the shells lie a sector in from the court's corners:
  // taken in a corner, with her back to one wall and the other at her
  // side, the camera found no room round her and came in against her.
  plan.AddItemOnSector(kObjPistolAmmo, kCourt, 2, 4);
  plan.AddItemOnSector(kObjShotgunPickup, kCourt, 2, 1);
  plan.AddItemOnSector(kObjShotgunAmmo, kCourt, 4, 4);
  // The banks' floors beside the beds, cut across every half sector and
  // along the trench a quarter sector from its edge: whole, a floor keyed
  // by its farthest corner sorted behind the beds' plates below it, and
  // the spikes showed through its near part.
  std::vector<FaceCut> banks;
  for (const int32_t bank : {(kTrenchColumn - 1) * 1024, (kTrenchColumn + 1) * 1024}) {
    const V3 beside_the_beds_lo{bank, 0, 2 * 1024}, beside_the_beds_hi{bank + 1024, 0, 5 * 1024};
    for (int32_t z = 2 * 1024 + 512; z < 5 * 1024; z += 1024)
      banks.push_back({2, z, beside_the_beds_lo, beside_the_beds_hi});
  }
  for (const int32_t x : {kTrenchColumn * 1024 - 256, (kTrenchColumn + 1) * 1024 + 256})
    banks.push_back({0, x, V3{x - 1024, 0, 1024}, V3{x + 1024, 0, 6 * 1024}});

  // The pool hall: the pool in its middle, a creature that hunts, and the
  // door east into the shrine, which opens to the key and the puzzle piece
  // together (each sets its share of the door's code bits).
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
  // It wakes as she comes in from the court.
  const int16_t creature = plan.AddItemOnSector(kObjLeaper, kPoolHall, 5, 5);
  plan.SetFloorData(kPoolHall, 1, 3, {Trigger(kTriggerPlain, 0x3e00 | kTriggerOnce, {Act(kActionObject, creature)})});
  plan.AddItemOnSector(kObjPuzzle1, kPool, 3, 3);   // at the bottom of the pool
  plan.SetFloorData(kPool, 4, 4, {Trigger(kTriggerPlain, 0x3e00 | kTriggerOnce, {Act(kActionSecret, 2)})});
  const int16_t shrine_door =
      AddFacing(plan, kShrineDoor, kPoolHall, kPoolHallX + 5 * 1024 + 952, kPoolHallFloor, 1024 + 6, kYawWest);
  const int16_t keyhole = AddFacing(plan, kObjKeyhole1, kPoolHall, kKeyholeX, kPoolHallFloor, kKeyholeZ, kYawNorth);
  plan.SetFloorData(kPoolHall, 4, 1,
                    {Trigger(kTriggerKey, 0x0600, {Act(kActionObject, keyhole), Act(kActionObject, shrine_door)})});
  // The puzzle hole beside the keyhole on the same wall: the door, hung
  // on its jamb away from that wall, swings open into the aisle east of the
  // pool, clear of both.
  const int16_t socket = AddFacing(plan, kObjSocket1, kPoolHall, kSocketX, kPoolHallFloor, kSocketZ, kYawNorth);
  plan.SetFloorData(kPoolHall, 3, 1,
                    {Trigger(kTriggerKey, 0x3800, {Act(kActionObject, socket), Act(kActionObject, shrine_door)})});

  // The shrine: the artefact on its pedestal (she takes it standing at the
  // pedestal's foot), whose taking ends the level as the camera swings round
  // her. Its base stops her, her radius from its face: she takes the
  // artefact from 200 to 350 ahead of her, and a base this wide
  // stops her 290 from its middle, the middle of that band, and is wide
  // enough that coming up to a side as much as 25 degrees off square, and
  // off its middle, she meets the face and not its corner. The first base,
  // 170, was too narrow: such walk-ups glanced off its corner and went on
  // by it, or stopped with the artefact 194 ahead. At a corner of the base
  // the walls' rule glances her off along a face, as at any wall's corner:
  // she takes it from a side.
  constexpr int16_t kPedestalFoot = 190, kPedestalShaft = 130, kPedestalTop = 170;
  const int16_t artefact = plan.AddItemOnSector(kObjArtefact, kShrine, 3, 3);
  plan.items[size_t(artefact)].y -= kPedestalHeight;
  plan.AddStatic(
      kPedestalStatic,
      AddBlocksMesh(plan, {Block{-kPedestalFoot, -80, -kPedestalFoot, kPedestalFoot, 0, kPedestalFoot, tex.floor_a, 0},
                           Block{-kPedestalShaft, int16_t(60 - kPedestalHeight), -kPedestalShaft, kPedestalShaft, -80,
                                 kPedestalShaft, tex.wall, 0},
                           Block{-kPedestalTop, int16_t(-kPedestalHeight), -kPedestalTop, kPedestalTop,
                                 int16_t(60 - kPedestalHeight), kPedestalTop, tex.floor_a, 0}}),
      kStaticDrawn);
  StaticObject& pedestal = plan.statics.back().object;
  const int16_t box[6] = {-kPedestalFoot, kPedestalFoot, int16_t(-kPedestalHeight), 0, -kPedestalFoot, kPedestalFoot};
  std::copy(box, box + 6, pedestal.visibility_box);
  std::copy(box, box + 6, pedestal.collision_box);
  const level_writer::ItemPlan& on = plan.items[size_t(artefact)];
  plan.rooms[size_t(kShrine)].statics.push_back({on.x, kPoolHallFloor, on.z, 0, 4096, kPedestalStatic});
  // Taking it ends the level, in the very frame that gives it to her: a
  // savegame keeps nothing of it, so a level that went on after it would
  // put it back on its pedestal at every load of a game saved later. She
  // takes it from at most 433 (350 ahead, 256 aside) from its middle, always
  // on its own sector, whose pickup trigger tests it.
  plan.SetFloorData(kShrine, 3, 3,
                    {Trigger(kTriggerPickup, 0x3e00, {Act(kActionObject, artefact), Act(kActionEndLevel, 0)})});
  plan.cut_scene_frames = ArtefactCameraKeys();
  // After the artefact's sequence her hands are free and the camera hers.
  plan.AddCommands(player_kit::kBodyFirstAnim, 3,
                   {kAnimHandsFree, kAnimScripted, kArtefactLastFrame, kScriptedFreeHands, kAnimScripted,
                    kArtefactLastFrame, kScriptedResetStance});

  FinishLevel(plan, tex, {{kCourt, banks}});
  EncodeDemo(plan, WalkRecording());
  return plan;
}

LevelPlan CutScene(int32_t level) {
  // Scenes 16 and 17 are played at fixed points of the world, the others
  // round their origin actor: each room is laid round its scene's origin.
  const int32_t origin_x = level == 16 ? 36668 : level == 17 ? 51962 : cutscene_kit::kActorX;
  const int32_t origin_z = level == 16 ? 63180 : level == 17 ? 53760 : cutscene_kit::kActorZ;
  LevelPlan plan = cutscene_kit::CutSceneLevel(origin_x, origin_z, ActorCameraKeys());
  ShapeActors(plan);
  // The statistics that follow a cut-scene are drawn in its font; its rooms
  // (the room and the form a flipped map gives it, on the same floor, in a
  // dimmer light) take the levels' surfaces and a light over the actors.
  const Surfaces tex = PaintLevel(plan);
  for (size_t r = 0; r < plan.rooms.size(); ++r) {
    RoomPlan& room = plan.rooms[r];
    room.floor_bottom = cutscene_kit::kFloorY;
    for (Sector& sector : room.sectors)
      if (sector.floor != kWallFloor) sector.floor = int8_t(cutscene_kit::kFloorY / 256);
    room.mesh = RoomSurfaces(plan, room, tex);
    room.ambient_shade = int16_t(r == 0 ? 3000 : 4200);
    room.lights.push_back(
        {room.x + cutscene_kit::kActorX, -2048, room.z + cutscene_kit::kActorZ, int16_t(r == 0 ? 7000 : 5000), 4096});
  }
  return plan;
}

std::vector<int32_t> WalkRecording() {
  struct Span {
    int32_t input, frames;
  };
  // Written by the level's pilot (tests/sample_world/playthrough_test.cpp).
  static constexpr Span kSpans[] = {
#include "tools/sample_world/level1_walk.inc"
  };
  std::vector<int32_t> words = {kStartX, 0, kStartZ, 0, kYawWest, 0, kHall};
  for (const Span& s : kSpans) words.insert(words.end(), size_t(s.frames), s.input);
  words.push_back(-1);
  return words;
}

}   // namespace sample_world
