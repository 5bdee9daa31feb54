// The rooms' meshes of every level the sample world writes (level 1, the
// training level and the cut-scene), as the renderers draw them: faces that
// meet, meet along whole edges, and together they close the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/level_writer.h"
#include "tools/sample_world/sample_world.h"

namespace {

using P3 = std::array<int64_t, 3>;

// A room's mesh in the room's own units: its vertices and its faces' corners
// (quads and triangles), in order.
struct Mesh {
  std::vector<P3> vertices;
  std::vector<std::vector<int16_t>> faces;
};

Mesh MeshOf(const level_writer::RoomPlan& room) {
  const std::vector<int16_t>& w = room.mesh;
  Mesh m;
  size_t i = 1;
  for (int32_t k = 0; k < w[0]; ++k, i += 4) m.vertices.push_back({w[i], w[i + 1], w[i + 2]});
  const int32_t quads = w[i++];
  for (int32_t q = 0; q < quads; ++q, i += 5) m.faces.push_back({w[i], w[i + 1], w[i + 2], w[i + 3]});
  const int32_t tris = w[i++];
  for (int32_t t = 0; t < tris; ++t, i += 4) m.faces.push_back({w[i], w[i + 1], w[i + 2]});
  return m;
}

std::string Text(const P3& p) {
  std::ostringstream s;
  s << "(" << p[0] << ", " << p[1] << ", " << p[2] << ")";
  return s.str();
}

struct Level {
  std::string name;
  level_writer::LevelPlan plan;
};

// Every level file the writer makes: level 1 (which stands for levels 1 to
// 15), the training level and the cut-scene (for each cut-scene level).
std::vector<Level> EveryLevel() {
  std::vector<Level> levels;
  levels.push_back({"level 1", sample_world::LevelOne()});
  levels.push_back({"the training level", sample_world::TrainingLevel()});
  for (int32_t cut = 16; cut <= 19; ++cut)
    levels.push_back({"cut-scene " + std::to_string(cut), sample_world::CutScene(cut)});
  return levels;
}

// How many faces each edge (its two ends, the lesser first) belongs to.
std::map<std::pair<P3, P3>, int32_t> EdgeUses(const Mesh& m) {
  std::map<std::pair<P3, P3>, int32_t> uses;
  for (const std::vector<int16_t>& face : m.faces) {
    for (size_t e = 0; e < face.size(); ++e) {
      P3 a = m.vertices[size_t(face[e])], b = m.vertices[size_t(face[(e + 1) % face.size()])];
      if (b < a) std::swap(a, b);
      ++uses[{a, b}];
    }
  }
  return uses;
}

P3 Sub(const P3& a, const P3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
int64_t Dot(const P3& a, const P3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
P3 Cross(const P3& a, const P3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// True when p lies on the segment a..b, strictly between its ends.
bool StrictlyInside(const P3& p, const P3& a, const P3& b) {
  const P3 ab = Sub(b, a), ap = Sub(p, a);
  if (Cross(ab, ap) != P3{0, 0, 0}) return false;
  const int64_t t = Dot(ap, ab);
  return t > 0 && t < Dot(ab, ab);
}

TEST(RoomMeshTest, FacesThatMeetShareTheirEdgesWhole) {
  // A corner of one face inside another face's edge (a T) is put on its own
  // whole pixel by the accelerator, off the line along which the other
  // face's edge is drawn: the pixels between show the black behind, a
  // dotted seam down the wall.
  for (const Level& level : EveryLevel()) {
    for (size_t r = 0; r < level.plan.rooms.size(); ++r) {
      const Mesh m = MeshOf(level.plan.rooms[r]);
      int32_t found = 0;
      for (const std::vector<int16_t>& face : m.faces) {
        for (size_t e = 0; e < face.size(); ++e) {
          const P3& a = m.vertices[size_t(face[e])];
          const P3& b = m.vertices[size_t(face[(e + 1) % face.size()])];
          for (const P3& p : m.vertices) {
            if (!StrictlyInside(p, a, b)) continue;
            if (++found <= 5)
              ADD_FAILURE() << level.name << ", room " << r << ": the corner " << Text(p) << " lies inside the edge "
                            << Text(a) << ".." << Text(b);
          }
        }
      }
      EXPECT_EQ(found, 0) << level.name << ", room " << r;
    }
  }
}

// True when p lies on the portal's quad (its corners in the room's units),
// an upright or level rectangle.
bool OnPortal(const P3& p, const Portal& portal) {
  for (int32_t axis = 0; axis < 3; ++axis) {
    int64_t lo = 1 << 30, hi = -(1 << 30);
    for (const auto& c : portal.corners) {
      const int64_t v = axis == 0 ? c.x : axis == 1 ? c.y : c.z;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    if (p[size_t(axis)] < lo || p[size_t(axis)] > hi) return false;
  }
  return true;
}

TEST(RoomMeshTest, EachRoomIsClosedSaveItsPortals) {
  // Every edge joins exactly two faces, but where the room opens into the
  // next through a portal: the surfaces cover the room's whole bound, with
  // no face missing, none standing out of it (a riser at a slope's foot
  // rising to the slope's top shared its foot with both floors) and none
  // meeting another along a part of an edge.
  for (const Level& level : EveryLevel()) {
    for (size_t r = 0; r < level.plan.rooms.size(); ++r) {
      const level_writer::RoomPlan& room = level.plan.rooms[r];
      int32_t open = 0;
      for (const auto& [edge, count] : EdgeUses(MeshOf(room))) {
        if (count == 2) continue;
        bool at_portal = false;
        for (const Portal& portal : room.portals)
          at_portal = at_portal || (count == 1 && OnPortal(edge.first, portal) && OnPortal(edge.second, portal));
        if (at_portal) continue;
        if (++open <= 5)
          ADD_FAILURE() << level.name << ", room " << r << ": the edge " << Text(edge.first) << ".."
                        << Text(edge.second) << " is shared by " << count << " faces";
      }
      EXPECT_EQ(open, 0) << level.name << ", room " << r;
    }
  }
}

// The edges of a room's faces that lie along the outline of a level
// opening (its corners in the room's units), in world units, each with its
// ends in order; and how long they are together.
std::set<std::pair<P3, P3>> EdgesAlongOutline(const level_writer::RoomPlan& room, const Portal& opening,
                                              int64_t* length) {
  const P3 origin{room.x, 0, room.z};
  auto world = [&origin](const P3& p) { return P3{p[0] + origin[0], p[1], p[2] + origin[2]}; };
  std::array<P3, 4> corner;
  for (size_t c = 0; c < 4; ++c) corner[c] = world({opening.corners[c].x, opening.corners[c].y, opening.corners[c].z});
  const Mesh m = MeshOf(room);
  std::set<std::pair<P3, P3>> edges;
  *length = 0;
  for (const std::vector<int16_t>& face : m.faces) {
    for (size_t e = 0; e < face.size(); ++e) {
      P3 a = world(m.vertices[size_t(face[e])]), b = world(m.vertices[size_t(face[(e + 1) % face.size()])]);
      if (b < a) std::swap(a, b);
      for (size_t c = 0; c < 4; ++c) {
        const P3 &s0 = corner[c], &s1 = corner[(c + 1) % 4];
        auto on_side = [&](const P3& p) { return p == s0 || p == s1 || StrictlyInside(p, s0, s1); };
        if (a != b && on_side(a) && on_side(b) && edges.insert({a, b}).second) {
          const P3 d = Sub(b, a);
          *length += std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2]);   // the sides lie along an axis
        }
      }
    }
  }
  return edges;
}

TEST(RoomMeshTest, RoomsMeetAlongTheWholeOutlineOfALevelOpening) {
  // Where a room opens into the one below it (the pool hall's floor into
  // the pool), the faces of the room above end on the opening's outline
  // (the risers' feet) and those of the room below start there (the walls'
  // tops): the two meshes meet along the same edges, corner on corner, all
  // round the outline. A gap between them, or a corner of one inside an
  // edge of the other, would leave pixels that neither room draws.
  int32_t openings = 0;
  for (const Level& level : EveryLevel()) {
    for (size_t r = 0; r < level.plan.rooms.size(); ++r) {
      const level_writer::RoomPlan& above = level.plan.rooms[r];
      for (const Portal& opening : above.portals) {
        if (opening.normal_y >= 0) continue;   // not an opening in this room's floor
        ++openings;
        const level_writer::RoomPlan& below = level.plan.rooms[size_t(opening.adjoining_room)];
        const Portal* from_below = nullptr;
        for (const Portal& p : below.portals)
          if (p.adjoining_room == int16_t(r) && p.normal_y > 0) from_below = &p;
        ASSERT_NE(from_below, nullptr) << level.name << ": room " << opening.adjoining_room
                                       << " has no opening up into room " << r;
        int64_t perimeter = 0;
        for (size_t c = 0; c < 4; ++c) {
          const auto& a = opening.corners[c];
          const auto& b = opening.corners[(c + 1) % 4];
          perimeter += std::abs(b.x - a.x) + std::abs(b.y - a.y) + std::abs(b.z - a.z);
        }
        int64_t above_length = 0, below_length = 0;
        const auto above_edges = EdgesAlongOutline(above, opening, &above_length);
        const auto below_edges = EdgesAlongOutline(below, *from_below, &below_length);
        const std::string where =
            level.name + ", rooms " + std::to_string(r) + " and " + std::to_string(opening.adjoining_room);
        EXPECT_EQ(above_length, perimeter) << where << ": the upper room's faces do not reach round the outline";
        EXPECT_EQ(below_length, perimeter) << where << ": the lower room's faces do not reach round the outline";
        for (const auto& e : above_edges)
          EXPECT_TRUE(below_edges.count(e)) << where << ": the edge " << Text(e.first) << ".." << Text(e.second)
                                            << " of the upper room is no edge of the lower";
        for (const auto& e : below_edges)
          EXPECT_TRUE(above_edges.count(e)) << where << ": the edge " << Text(e.first) << ".." << Text(e.second)
                                            << " of the lower room is no edge of the upper";
      }
    }
  }
  EXPECT_GT(openings, 0) << "no level opens one room into another below it";
}

}   // namespace
