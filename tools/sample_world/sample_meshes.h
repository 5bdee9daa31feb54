// Meshes of flat-coloured boxes for the sample world's figures:
// each face has its own four corners, so it shows one colour and one light
// from corner to corner, shaded either by the way it faces (as the rooms'
// floors and walls are: an item in a level) or by its normal (for the
// inventory ring's light).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/level_writer.h"

namespace sample_world {

// A box from (x0, y0, z0) to (x1, y1, z1) in one flat colour; up is -y.
struct FlatBox {
  int16_t x0, y0, z0, x1, y1, z1;
  int16_t colour;
};

// A point or a direction in a mesh's own axes.
struct Point3 {
  int32_t x, y, z;
};

enum class Shading : uint8_t { kByFacing, kByNormal };

class FaceMesh {
 public:
  explicit FaceMesh(Shading shading) : shading_(shading) {}
  // The six faces of a box, seen from outside.
  void AddBox(const FlatBox& box);
  // One quad seen from the side `outward` points to.
  void AddQuad(std::array<Point3, 4> corners, Point3 outward, int16_t colour);
  // Appends the mesh (its bounding sphere round its corners) to `plan`;
  // returns its mesh pointer index.
  int16_t AddTo(level_writer::LevelPlan& plan) const;

 private:
  Shading shading_;
  std::vector<Point3> corners_;
  std::vector<int16_t> lighting_;   // a shade, or a normal's three words, per corner
  std::vector<int16_t> quads_;      // four corner indices and the colour
};

}   // namespace sample_world
