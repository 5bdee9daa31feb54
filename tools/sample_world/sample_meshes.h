// Meshes of flat-coloured boxes and pictures for the sample world's figures:
// each face has its own four corners, so it shows one colour and one light
// from corner to corner, shaded either by the way it faces (as the rooms'
// floors and walls are: an item in a level) or by its normal (for the
// inventory ring's light).
#pragma once
#include <array>
#include <cstdint>
#include <string>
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

// A picture that fills a box's face toward -z (`side` -1) or +z (+1): row r
// of `rows`, character c is a cell of the colour `colours`[i] for the
// character `key`[i]. The -z face's picture reads left to right along +x,
// the +z face's along -x (as it shows after a half turn about y); rows go
// down (+y). The face's width and height are whole numbers of cells.
struct FacePicture {
  int32_t side;
  std::vector<std::string> rows;
  std::string key;
  std::vector<int16_t> colours;
};

class FaceMesh {
 public:
  explicit FaceMesh(Shading shading) : shading_(shading) {}
  // The six faces of a box, seen from outside; a face that `pictures`
  // names shows its picture.
  void AddBox(const FlatBox& box, const std::vector<const FacePicture*>& pictures = {});
  // One quad seen from the side `outward` points to.
  void AddQuad(std::array<Point3, 4> corners, Point3 outward, int16_t colour);
  // A picture drawn as quads on a flat face: row r of `rows`, character c
  // covers the cell from origin + c x across + r x down to the next, and
  // takes the colour `key` gives its character (`colours`[i] for key[i]);
  // runs of one character in a row make one quad. Seen from `outward`.
  void AddPicture(Point3 origin, Point3 across, Point3 down, const std::vector<std::string>& rows,
                  const std::string& key, const std::vector<int16_t>& colours, Point3 outward);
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
