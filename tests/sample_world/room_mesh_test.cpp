// The rooms' meshes of every level the sample world writes (level 1, the
// training level and the cut-scene), as the renderers draw them: faces that
// meet, meet along whole edges.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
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

TEST(RoomMeshTest, NoEdgeIsSharedByMoreThanTwoFaces) {
  // A face that stands up out of the surface, as a riser at the foot of a
  // slope rising to the slope's top, shares its foot with both floors
  // there: it hides the slope behind a step that is not there.
  for (const Level& level : EveryLevel()) {
    for (size_t r = 0; r < level.plan.rooms.size(); ++r) {
      for (const auto& [edge, count] : EdgeUses(MeshOf(level.plan.rooms[r]))) {
        EXPECT_LE(count, 2) << level.name << ", room " << r << ": the edge " << Text(edge.first) << ".."
                            << Text(edge.second) << " is shared by " << count << " faces";
      }
    }
  }
}

}   // namespace
