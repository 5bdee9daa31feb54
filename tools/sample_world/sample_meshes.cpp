/*
 * FaceMesh gathers flat-coloured quads, each with its own four corners, and one lighting entry per
 * corner: either a shade picked by the main axis of the face's outward direction, or that
 * direction scaled to a fixed length. AddBox makes six faces per box and sends a z face named by a
 * picture to AddPicture, which turns each run of one character in a row into a single quad. Every
 * face goes through AddQuad, which fixes its winding. AddTo then packs corners, lighting and quads
 * into words, with a bounding sphere, appends them to a LevelPlan and returns the new mesh pointer
 * index.
 */
#include "tools/sample_world/sample_meshes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sample_world {

namespace {

// The shades of the rooms' faces by the way they face: tops brightest,
// bottoms darkest, the sides between.
constexpr int16_t kTopShade = 3600, kBottomShade = 6000, kSideXShade = 4400, kSideZShade = 5000;
// Normals are scaled to this length, so outward (0, -3, 0) becomes (0, -16384, 0).
constexpr double kNormalLength = 16384;

Point3 Minus(Point3 a, Point3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 Plus(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 Times(Point3 a, int32_t k) { return {a.x * k, a.y * k, a.z * k}; }

}   // namespace

void FaceMesh::AddQuad(std::array<Point3, 4> p, Point3 outward, int16_t colour) {
  // The drawing shows a face whose corners wind one way on the screen:
  // from outside, (p1 - p0) x (p3 - p0) points inward.
  const Point3 a = Minus(p[1], p[0]), b = Minus(p[3], p[0]);
  const int64_t nx = int64_t(a.y) * b.z - int64_t(a.z) * b.y;
  const int64_t ny = int64_t(a.z) * b.x - int64_t(a.x) * b.z;
  const int64_t nz = int64_t(a.x) * b.y - int64_t(a.y) * b.x;
  // A positive dot product means the corners wind the wrong way for `outward`. Swapping p0 with p1
  // and p2 with p3 still goes round the quad, but in the opposite direction.
  if (nx * outward.x + ny * outward.y + nz * outward.z > 0) {
    std::swap(p[0], p[1]);
    std::swap(p[2], p[3]);
  }
  // Corner indices are stored as int16_t; AddTo rejects meshes with more than 1500 corners.
  const int16_t first = int16_t(corners_.size());
  for (const Point3& c : p) {
    corners_.push_back(c);
    if (shading_ == Shading::kByNormal) {
      const double length =
          std::sqrt(double(outward.x) * outward.x + double(outward.y) * outward.y + double(outward.z) * outward.z);
      for (int32_t v : {outward.x, outward.y, outward.z})
        lighting_.push_back(int16_t(std::lround(v * kNormalLength / length)));
    } else {
      const int32_t ax = std::abs(outward.x), ay = std::abs(outward.y), az = std::abs(outward.z);
      // Ties go to y, then to x: outward (1, 0, 1) gets kSideXShade. Up is -y, so a face pointing
      // to negative y gets the top shade.
      lighting_.push_back(ay >= ax && ay >= az ? (outward.y < 0 ? kTopShade : kBottomShade)
                                               : (ax >= az ? kSideXShade : kSideZShade));
    }
  }
  // Each quad takes five words, four corner indices and then the colour; AddTo divides by 5 to
  // count the quads.
  quads_.insert(quads_.end(), {first, int16_t(first + 1), int16_t(first + 2), int16_t(first + 3), colour});
}

void FaceMesh::AddBox(const FlatBox& b, const std::vector<const FacePicture*>& pictures) {
  const int32_t lo[3] = {b.x0, b.y0, b.z0}, hi[3] = {b.x1, b.y1, b.z1};
  for (int32_t axis = 0; axis < 3; ++axis) {
    // u and v are the other two axes in cyclic order: for axis 0 they are y and z.
    const int32_t u = (axis + 1) % 3, v = (axis + 2) % 3;
    for (int32_t side = 0; side < 2; ++side) {
      const FacePicture* picture = nullptr;
      for (const FacePicture* p : pictures)
        if (axis == 2 && p->side == (side ? 1 : -1)) picture = p;
      if (picture) {
        const int32_t columns = int32_t(picture->rows.front().size()), rows = int32_t(picture->rows.size());
        const int32_t w = b.x1 - b.x0, h = b.y1 - b.y0;
        if (w % columns != 0 || h % rows != 0) throw std::logic_error("FacePicture: whole cells on the face");
        const int32_t z = side ? b.z1 : b.z0;
        // The +z face starts at x1 and steps along -x. With w 100 and 10 columns, each cell is 10
        // units wide.
        AddPicture(side ? Point3{b.x1, b.y0, z} : Point3{b.x0, b.y0, z}, {(side ? -1 : 1) * w / columns, 0, 0},
                   {0, h / rows, 0}, picture->rows, picture->key, picture->colours, {0, 0, side ? 1 : -1});
        continue;
      }
      std::array<Point3, 4> p{};
      // These corners go round the face in order; AddQuad sets the winding, so their direction
      // does not matter.
      const int32_t uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (size_t c = 0; c < 4; ++c) {
        int32_t q[3];
        q[axis] = side ? hi[axis] : lo[axis];
        q[u] = uv[c][0] ? hi[u] : lo[u];
        q[v] = uv[c][1] ? hi[v] : lo[v];
        p[c] = {q[0], q[1], q[2]};
      }
      int32_t out[3] = {0, 0, 0};
      out[axis] = side ? 1 : -1;
      AddQuad(p, {out[0], out[1], out[2]}, b.colour);
    }
  }
}

void FaceMesh::AddPicture(Point3 origin, Point3 across, Point3 down, const std::vector<std::string>& rows,
                          const std::string& key, const std::vector<int16_t>& colours, Point3 outward) {
  if (key.size() != colours.size()) throw std::logic_error("AddPicture: a colour for every key character");
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string& row = rows[r];
    for (size_t c = 0; c < row.size();) {
      size_t end = c;
      while (end < row.size() && row[end] == row[c]) ++end;
      const size_t k = key.find(row[c]);
      if (k == std::string::npos) throw std::logic_error(std::string("AddPicture: no colour for '") + row[c] + "'");
      const Point3 top = Plus(origin, Times(down, int32_t(r)));
      const Point3 bottom = Plus(top, down);
      AddQuad({Plus(top, Times(across, int32_t(c))), Plus(top, Times(across, int32_t(end))),
               Plus(bottom, Times(across, int32_t(end))), Plus(bottom, Times(across, int32_t(c)))},
              outward, colours[k]);
      c = end;
    }
  }
}

int16_t FaceMesh::AddTo(level_writer::LevelPlan& plan) const {
  if (corners_.empty() || corners_.size() > 1500) throw std::logic_error("FaceMesh: 1 to 1500 corners");
  // The starting bounds are ±2^20, so the first corner replaces them.
  int32_t lo[3] = {1 << 20, 1 << 20, 1 << 20}, hi[3] = {-(1 << 20), -(1 << 20), -(1 << 20)};
  for (const Point3& c : corners_) {
    const int32_t v[3] = {c.x, c.y, c.z};
    for (int32_t k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
  }
  double r2 = 0;
  // r2 is the squared half-diagonal of the bounding box. With extents 60 by 80 by 0, r2 is 2500
  // and the radius is 51.
  for (int32_t k = 0; k < 3; ++k) r2 += double(hi[k] - lo[k]) * (hi[k] - lo[k]) / 4;
  std::vector<int16_t> words = {int16_t((lo[0] + hi[0]) / 2),
                                int16_t((lo[1] + hi[1]) / 2),
                                int16_t((lo[2] + hi[2]) / 2),
                                int16_t(std::sqrt(r2) + 1),
                                0,
                                int16_t(corners_.size())};
  for (const Point3& c : corners_) words.insert(words.end(), {int16_t(c.x), int16_t(c.y), int16_t(c.z)});
  const int32_t n = int32_t(corners_.size());
  // The sign of the corner count gives the lighting kind: positive means three normal words per
  // corner, negative means one shade per corner.
  words.push_back(int16_t(shading_ == Shading::kByNormal ? n : -n));
  words.insert(words.end(), lighting_.begin(), lighting_.end());
  words.insert(words.end(), {0, 0, int16_t(quads_.size() / 5)});   // textured quads, triangles; flat quads
  words.insert(words.end(), quads_.begin(), quads_.end());
  words.push_back(0);   // flat triangles
  // The pointer is a byte offset, two bytes per word, taken before this mesh's words are appended.
  plan.mesh_pointers.push_back(int32_t(plan.mesh_words.size() * 2));
  plan.mesh_words.insert(plan.mesh_words.end(), words.begin(), words.end());
  return int16_t(plan.mesh_pointers.size() - 1);
}

}   // namespace sample_world
