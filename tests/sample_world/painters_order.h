// Where the software renderer's painter's order draws a scenery object over
// the room's stone that lies before it: the frame drawn with the object and
// without it, and for each pixel the object changed, a ray cast from the eye
// through the room's sectors and the object's boxes says which of the two
// the eye really meets first.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "kernel/world/floor_data.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/sectors.h"
#include "platform/palette.h"
#include "render/geometry/matrix.h"
#include "render/geometry/view_window.h"
#include "tests/sample_world/posed_parts.h"
#include "tests/support/png_writer.h"
#include "tests/support/render_fixture.h"

namespace painters_order {

using posed::Vec;

constexpr double kNever = std::numeric_limits<double>::infinity();

// An upright box of the world: x, y, z min and max.
struct Box {
  Vec lo, hi;
};

// Where along the ray from `from` (direction `dir`) it first enters `b`; 0
// from inside; kNever when it misses.
inline double Enters(const Box& b, Vec from, Vec dir) {
  double t0 = 0, t1 = kNever;
  const double o[3] = {from.x, from.y, from.z}, d[3] = {dir.x, dir.y, dir.z};
  const double lo[3] = {b.lo.x, b.lo.y, b.lo.z}, hi[3] = {b.hi.x, b.hi.y, b.hi.z};
  for (int k = 0; k < 3; ++k) {
    if (std::abs(d[k]) < 1e-12) {
      if (o[k] < lo[k] || o[k] > hi[k]) return kNever;
      continue;
    }
    double a = (lo[k] - o[k]) / d[k], c = (hi[k] - o[k]) / d[k];
    if (a > c) std::swap(a, c);
    t0 = std::max(t0, a);
    t1 = std::min(t1, c);
  }
  return t0 <= t1 ? t0 : kNever;
}

// The stone of a room, sector by sector: its walls, its floors (each a
// plane over its sector, a slope's tilt included) and its ceilings. A
// movable block's raised floor is left out: the block is drawn, not its
// sector.
class RoomStone {
 public:
  explicit RoomStone(int16_t room) : room_(rooms[room]) {
    cells_.resize(size_t(room_.x_size) * size_t(room_.z_size));
    for (int32_t sx = 0; sx < room_.x_size; ++sx) {
      for (int32_t sz = 0; sz < room_.z_size; ++sz) {
        Cell& c = cells_[size_t(sx * room_.z_size + sz)];
        const Sector* s = &room_.sectors[sx * room_.z_size + sz];
        const int32_t x = room_.x + sx * 1024, z = room_.z + sz * 1024;
        const int16_t mid = GetHeight(s, x + 512, 0, z + 512);
        c.wall = mid == kNoFloor;
        if (c.wall) continue;
        int32_t held = 0;
        for (int16_t i = 0; i < level_item_count; ++i)
          if (items[i].room == room && items[i].pose.x >> 10 == x >> 10 && items[i].pose.z >> 10 == z >> 10)
            held = std::max(held, BlockFloorHeld(items[i]));
        // Each corner a unit inside the sector, so that the height is its own.
        const int32_t at[4][2] = {{1, 1}, {1023, 1}, {1023, 1023}, {1, 1023}};
        for (size_t k = 0; k < 4; ++k) {
          c.floor[k] = GetHeight(s, x + at[k][0], 0, z + at[k][1]) + held;
          c.ceiling[k] = GetCeiling(s, x + at[k][0], 0, z + at[k][1]);
        }
      }
    }
  }

  // Where the ray from `from` along the unit `dir` first goes into stone,
  // looked for up to `t_max`; kNever when it does not by then. Sector by
  // sector along the ray: within one a floor or ceiling is a plane, so the
  // ray is in or out of it at the ends of its stretch there.
  double Hit(Vec from, Vec dir, double t_max) const {
    if (Stone(from)) return 0;
    double t = 0;
    for (int32_t guard = 0; guard < 256 && t < t_max; ++guard) {
      const Vec p = from + (t + 1e-3) * dir;
      const int32_t sx = int32_t(std::floor((p.x - room_.x) / 1024)), sz = int32_t(std::floor((p.z - room_.z) / 1024));
      // Where the ray leaves this sector.
      double out = t_max;
      if (dir.x > 1e-12) out = std::min(out, (room_.x + (sx + 1) * 1024 - from.x) / dir.x);
      if (dir.x < -1e-12) out = std::min(out, (room_.x + sx * 1024 - from.x) / dir.x);
      if (dir.z > 1e-12) out = std::min(out, (room_.z + (sz + 1) * 1024 - from.z) / dir.z);
      if (dir.z < -1e-12) out = std::min(out, (room_.z + sz * 1024 - from.z) / dir.z);
      out = std::max(out, t + 1e-3);
      const double end = std::min(out, t_max);
      auto in = [&](double at) { return StoneIn(sx, sz, from + at * dir); };
      if (in(t + 1e-3)) return t;
      if (in(end - 1e-3)) {
        double a = t, b = end;
        for (int i = 0; i < 30; ++i) {
          const double m = (a + b) / 2;
          (in(m) ? b : a) = m;
        }
        return b;
      }
      t = out;
    }
    return kNever;
  }

  // Whether p is in stone.
  bool Stone(Vec p) const {
    return StoneIn(int32_t(std::floor((p.x - room_.x) / 1024)), int32_t(std::floor((p.z - room_.z) / 1024)), p);
  }

  // Whether p, taken in sector (sx, sz), is in stone.
  bool StoneIn(int32_t sx, int32_t sz, Vec p) const {
    if (sx < 0 || sz < 0 || sx >= room_.x_size || sz >= room_.z_size) return true;
    const Cell& c = cells_[size_t(sx * room_.z_size + sz)];
    if (c.wall) return true;
    const double u = (p.x - room_.x - sx * 1024) / 1024, v = (p.z - room_.z - sz * 1024) / 1024;
    auto plane = [&](const std::array<int32_t, 4>& h) {
      return (1 - u) * (1 - v) * h[0] + u * (1 - v) * h[1] + u * v * h[2] + (1 - u) * v * h[3];
    };
    // Stone lies a unit past a surface: faces that meet along an edge
    // are not in each other's way.
    return p.y > plane(c.floor) + 1 || p.y < plane(c.ceiling) - 1;
  }

 private:
  struct Cell {
    bool wall = true;
    std::array<int32_t, 4> floor{}, ceiling{};
  };
  const Room& room_;
  std::vector<Cell> cells_;
};

// The ray from the eye through window pixel (px, py) of the view that
// SetViewLookAt set (a unit direction).
inline Vec PixelRay(double px, double py) {
  const FixedMatrix& m = view_matrix;
  const double vx = (px - window_centre_x) / focal_length, vy = (py - window_centre_y) / focal_length;
  Vec d{0, 0, 0};
  for (int32_t r = 0; r < 3; ++r) {
    const double w = r == 0 ? vx : r == 1 ? vy : 1;
    d = d + w * Vec{double(m.m[r * 4 + 0]), double(m.m[r * 4 + 1]), double(m.m[r * 4 + 2])};
  }
  return (1 / std::sqrt(posed::Dot(d, d))) * d;
}

// An object's pixels in one view, and of them those over stone.
struct Count {
  int32_t object = 0;
  int32_t wrong = 0;
};

// The pixels where `with` (the view drawn with the object, its boxes
// `boxes`) differs from `without`, and of them those where the room's stone
// lies before the object: the stone is nearer along the ray through the
// pixel and along the rays through its four diagonal neighbours' middles
// (where the object's edge meets stone, a pixel of either may show). Those
// are marked in `wrong_mask` when given.
inline Count CountWrong(const TestScreen& with, const std::vector<uint8_t>& without, Vec eye, const RoomStone& stone,
                        const std::vector<Box>& boxes, std::vector<uint8_t>* wrong_mask = nullptr) {
  Count n;
  if (stone.Stone(eye)) return n;
  if (wrong_mask != nullptr) wrong_mask->assign(with.pixels.size(), 0);
  auto stone_first = [&](double px, double py) {
    const Vec dir = PixelRay(px, py);
    double object = kNever;
    for (const Box& b : boxes) object = std::min(object, Enters(b, eye, dir));
    // A ray past the object's boxes meets an edge that the drawing put a
    // pixel or so off: no telling what lies before what there.
    return object != kNever && stone.Hit(eye, dir, object - 1) != kNever;
  };
  for (int32_t y = 0; y < with.height; ++y) {
    for (int32_t x = 0; x < with.width; ++x) {
      const size_t i = size_t(y) * size_t(with.width) + size_t(x);
      if (with.pixels[i] == without[i]) continue;
      ++n.object;
      bool wrong = stone_first(x, y);
      for (int32_t k = 0; k < 4 && wrong; ++k) wrong = stone_first(x + (k & 1 ? 1 : -1), y + (k & 2 ? 1 : -1));
      if (wrong) {
        ++n.wrong;
        if (wrong_mask != nullptr) (*wrong_mask)[i] = 1;
      }
    }
  }
  return n;
}

// The frame in the level's palette, the pixels of `mark` (when given) in
// bright magenta, written as a PNG to `path`.
inline void WritePicture(const std::string& path, const TestScreen& screen, const std::vector<uint8_t>* mark) {
  std::vector<uint32_t> rgb(screen.pixels.size());
  int32_t top = 0;
  for (int32_t i = 0; i < 768; ++i) top = std::max<int32_t>(top, level_palette[i]);
  const int32_t scale = top < 64 ? 4 : 1;
  for (size_t i = 0; i < rgb.size(); ++i) {
    const uint8_t* c = &level_palette[screen.pixels[i] * 3];
    rgb[i] = uint32_t(std::min(255, c[0] * scale)) << 16 | uint32_t(std::min(255, c[1] * scale)) << 8 |
             uint32_t(std::min(255, c[2] * scale));
    if (mark != nullptr && (*mark)[i] != 0) rgb[i] = 0xff00ff;
  }
  WriteRgbPng(path, rgb.data(), screen.width, screen.height);
}

}   // namespace painters_order
