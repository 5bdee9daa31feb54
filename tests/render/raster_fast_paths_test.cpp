// The rasteriser's fast paths (reciprocal division of the steps, shade rows
// looked up once per run, texel coordinates kept in the top byte) give the
// very pixels of the plain per-pixel rule, on spans chosen to reach their
// edges: shades leaving the table, coordinates wrapping, odd lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "kernel/world/level.h"
#include "render/geometry/view_window.h"
#include "render/raster.h"
#include "render/raster_divide.h"
#include "render/record_convert.h"
#include "tests/support/render_fixture.h"

namespace {

TEST(StepDivideTest, EqualsIntegerDivisionForEveryTableDivisor) {
  const int64_t limit = int64_t(kReciprocalDividendLimit);
  for (int32_t n = 1; n < kReciprocalCount + 4; ++n) {
    std::vector<int64_t> dividends = {0,         1,         -1,           n - 1,       n,
                                      n + 1,     limit - 1, -(limit - 1), limit,       -limit,
                                      limit + 7, INT32_MAX, INT32_MIN,    65535 * 256, -8191 * 256};
    for (int64_t k : {int64_t(3), int64_t(255), int64_t(4097), (limit - 1) / n})
      for (int64_t d : {k * n - 1, k * n, k * n + 1}) dividends.insert(dividends.end(), {d, -d});
    for (int64_t a : dividends) ASSERT_EQ(StepDivide(a, n), int32_t(a / n)) << a << " / " << n;
  }
}

TEST(StepDivideTest, EqualsIntegerDivisionOnRandomSteps) {
  std::mt19937 rng(26);
  std::uniform_int_distribution<int32_t> dividend(-(1 << 25), 1 << 25);
  std::uniform_int_distribution<int32_t> divisor(1, 2 * kReciprocalCount);
  for (int i = 0; i < 200000; ++i) {
    const int32_t a = dividend(rng), n = divisor(rng);
    ASSERT_EQ(StepDivide(a, n), a / n) << a << " / " << n;
  }
}

// The record words the inserters write, against the plain comparisons:
// bounds, just inside them, fractions of both signs, infinities and NaN.
TEST(RecordConvertTest, HoldsAndCutsAsThePlainComparisons) {
  const auto plain = [](float f, float low, float high) {
    if (!(f > low)) return int32_t(low);
    if (!(f < high)) return int32_t(high);
    return int32_t(f);
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {0.0f,     -0.0f,    0.5f,     -0.5f,    0.999f,    -0.999f,   1.0f,      -1.0f,    255.99f,
                          256.0f,   32766.5f, 32767.0f, 32767.5f, -32767.5f, -32768.0f, -32768.5f, 65534.9f, 65535.0f,
                          65535.5f, 1.0e9f,   -1.0e9f,  inf,      -inf,      nan,       -nan,      1.0e-30f};
  for (const float f : values) {
    EXPECT_EQ(ToRecordWord(f), int16_t(plain(f, -32768.0f, 32767.0f))) << f;
    EXPECT_EQ(ToRecordTexCoord(f), int16_t(uint16_t(plain(f, 0.0f, 65535.0f)))) << f;
  }
}

// ---- Span fillers against the per-pixel rule ----

uint8_t PlainTexel(const uint8_t* page, uint32_t u, uint32_t v) {
  return page[((v >> 16) & 255u) * 256u + ((u >> 16) & 255u)];
}
uint8_t PlainShaded(int32_t shade, uint8_t colour) {
  return brightness_table[std::clamp(shade >> 16, 0, 31) * 256 + colour];
}

// What the affine fillers must draw on line y: steps are the integer
// quotients, a start left of the window advances every value to column 0.
void ReferenceAffine(std::vector<uint8_t>& screen, int32_t width, int32_t y, const uint8_t* page, bool masked) {
  const EdgeRecord& l = edge_left[y];
  const EdgeRecord& r = edge_right[y];
  int32_t xl = l.x >> 16;
  const int32_t xr = std::min(r.x >> 16, width);
  const int32_t n = (r.x >> 16) - xl;
  if (n <= 0) return;
  const int32_t ds = int32_t(int64_t(r.shade - l.shade) / n), du = int32_t(int64_t(r.u - l.u) / n),
                dv = int32_t(int64_t(r.v - l.v) / n);
  uint32_t s = uint32_t(l.shade), u = uint32_t(l.u), v = uint32_t(l.v);
  if (xl < 0) {
    s += uint32_t(ds) * uint32_t(-xl);
    u += uint32_t(du) * uint32_t(-xl);
    v += uint32_t(dv) * uint32_t(-xl);
    xl = 0;
  }
  for (int32_t x = xl; x < xr; ++x) {
    const uint8_t texel = PlainTexel(page, u, v);
    if (!masked || texel != 0) screen[size_t(y * width + x)] = PlainShaded(int32_t(s), texel);
    s += uint32_t(ds);
    u += uint32_t(du);
    v += uint32_t(dv);
  }
}

// What the perspective fillers must draw on line y: float steps divided
// once per line, exact coordinates every 16 pixels and at the right end
// (huge and undefined quotients held at +-1e9), linear steps between them.
int32_t PlainFixed(float f) {
  if (!(f > -1.0e9f)) return -1000000000;
  if (!(f < 1.0e9f)) return 1000000000;
  return int32_t(f);
}

void ReferencePerspective(std::vector<uint8_t>& screen, int32_t width, int32_t y, const uint8_t* page, bool masked) {
  const EdgeRecord& l = edge_left[y];
  const EdgeRecord& r = edge_right[y];
  int32_t xl = l.x >> 16;
  int32_t xr = r.x >> 16;
  const int32_t n = xr - xl;
  if (n <= 0) return;
  const float ds = (r.s - l.s) / float(n), dt = (r.t - l.t) / float(n), dw = (r.w - l.w) / float(n);
  const int32_t dshade = int32_t(int64_t(r.shade - l.shade) / n);
  float s = l.s, t = l.t, w = l.w, es = r.s, et = r.t, ew = r.w;
  uint32_t shade = uint32_t(l.shade);
  if (xl < 0) {
    s += ds * float(-xl);
    t += dt * float(-xl);
    w += dw * float(-xl);
    shade += uint32_t(dshade) * uint32_t(-xl);
    xl = 0;
  }
  if (xr > width) {
    es -= ds * float(xr - width);
    et -= dt * float(xr - width);
    ew -= dw * float(xr - width);
    xr = width;
  }
  for (int32_t x = xl; x < xr;) {
    const int32_t u = PlainFixed(s / w), v = PlainFixed(t / w);
    const int32_t count = std::min(16, xr - x);
    int32_t du, dv;
    if (xr - x > 16) {
      s += ds * 16.0f;
      t += dt * 16.0f;
      w += dw * 16.0f;
      du = (PlainFixed(s / w) - u) >> 4;
      dv = (PlainFixed(t / w) - v) >> 4;
    } else {
      du = int32_t((int64_t(PlainFixed(es / ew)) - u) / count);
      dv = int32_t((int64_t(PlainFixed(et / ew)) - v) / count);
    }
    for (int32_t k = 0; k < count; ++k, ++x) {
      const uint8_t texel =
          PlainTexel(page, uint32_t(u) + uint32_t(du) * uint32_t(k), uint32_t(v) + uint32_t(dv) * uint32_t(k));
      if (!masked || texel != 0) screen[size_t(y * width + x)] = PlainShaded(int32_t(shade), texel);
      shade += uint32_t(dshade);
    }
  }
}

void ReferenceGouraud(std::vector<uint8_t>& screen, int32_t width, int32_t y, uint8_t colour) {
  const EdgeRecord& l = edge_left[y];
  const EdgeRecord& r = edge_right[y];
  int32_t xl = l.x >> 16;
  int32_t xr = r.x >> 16;
  if (xr <= xl || xr <= 0 || xl >= width) return;
  const int32_t ds = int32_t(int64_t(r.shade - l.shade) / (xr - xl));
  uint32_t s = uint32_t(l.shade);
  if (xl < 0) {
    s += uint32_t(ds) * uint32_t(-xl);
    xl = 0;
  }
  xr = std::min(xr, width);
  for (int32_t x = xl; x < xr; ++x) {
    screen[size_t(y * width + x)] = PlainShaded(int32_t(s), colour);
    s += uint32_t(ds);
  }
}

class FastPathTest : public ::testing::Test {
 protected:
  static constexpr int32_t kWidth = 300, kHeight = 64;
  TestScreen screen_{kWidth, kHeight, 0};
  std::mt19937 rng_{105};

  void SetUp() override {
    ResetRendererForTest();
    InstallRowCodedShades();
    InstallTexturePage(0,
                       [](int32_t u, int32_t v) { return uint8_t((u * 5 + v * 3) % 7 == 0 ? 0 : 1 + ((u + v) & 7)); });
    UseScreen(screen_);
  }

  int32_t Pick(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }

  // One span per line: starts left of, inside and right of the window,
  // lengths of 1 to the whole width, shades that run on, off and across the
  // table's ends, coordinates that wrap the page many times.
  void RandomSpans() {
    for (int32_t y = 0; y < kHeight; ++y) {
      EdgeRecord& l = edge_left[y];
      EdgeRecord& r = edge_right[y];
      const int32_t xl = Pick(-40, kWidth - 1);
      const int32_t len = y % 4 == 0 ? Pick(1, 9) : Pick(1, kWidth + 40);
      l.x = (xl << 16) + Pick(0, 65535);
      r.x = ((xl + len) << 16) + Pick(0, 65535);
      const bool off_table = y % 3 == 0;
      l.shade = off_table ? Pick(-(8 << 16), 40 << 16) : Pick(0, (32 << 16) - 1);
      r.shade = off_table ? Pick(-(8 << 16), 40 << 16) : Pick(0, (32 << 16) - 1);
      l.u = Pick(0, 0xffff) * 256;
      r.u = Pick(0, 0xffff) * 256;
      l.v = Pick(0, 0xffff) * 256;
      r.v = y % 5 == 0 ? l.v : Pick(0, 0xffff) * 256;
    }
    span_top = 0;
    span_bottom = kHeight;
  }

  void CheckTextured(void (*reference)(std::vector<uint8_t>&, int32_t, int32_t, const uint8_t*, bool),
                     void (*plain)(const uint8_t*), void (*masked_filler)(const uint8_t*),
                     const std::function<void()>& more);

  std::vector<uint8_t> Background() {
    std::vector<uint8_t> b(size_t(kWidth * kHeight));
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(200 + i % 13);
    return b;
  }
};

using Reference = void (*)(std::vector<uint8_t>&, int32_t, int32_t, const uint8_t*, bool);
using Filler = void (*)(const uint8_t*);

// Both forms of a textured filler, 20 rounds each, against the reference;
// `more` sets further values of the random spans.
void FastPathTest::CheckTextured(Reference reference, Filler plain, Filler masked_filler,
                                 const std::function<void()>& more) {
  for (const bool masked : {false, true}) {
    for (int round = 0; round < 20; ++round) {
      RandomSpans();
      more();
      std::vector<uint8_t> expected = Background();
      screen_.pixels = expected;
      for (int32_t y = 0; y < kHeight; ++y) reference(expected, kWidth, y, texture_pages[0], masked);
      (masked ? masked_filler : plain)(texture_pages[0]);
      ASSERT_EQ(screen_.pixels, expected) << "masked " << masked << " round " << round;
    }
  }
}

TEST_F(FastPathTest, AffineFillersDrawThePerPixelRule) {
  CheckTextured(ReferenceAffine, FillAffineSpans, FillAffineSpansMasked, [] {});
}

TEST_F(FastPathTest, PerspectiveFillersDrawThePerPixelRule) {
  // Depths from near the eye to far, some lines with w crossing 0 or zero
  // at an end (huge and undefined quotients).
  CheckTextured(ReferencePerspective, FillPerspectiveSpans, FillPerspectiveSpansMasked, [this] {
    for (int32_t y = 0; y < kHeight; ++y) {
      for (EdgeRecord* e : {&edge_left[y], &edge_right[y]}) {
        const float w = y % 7 == 0 ? float(Pick(-2, 2)) / 4.0f : float(Pick(1, 4000)) / 256.0f;
        e->w = w;
        e->s = float(Pick(-(1 << 23), 1 << 23)) * w;
        e->t = float(Pick(-(1 << 23), 1 << 23)) * w;
      }
    }
  });
}

// Perspective spans whose shade stays on the table draw their 16-pixel
// pieces four pixels a step, the shade running on across the pieces; each
// case is one line repeated down the window with the start moved a pixel a
// line (every alignment of the pieces), drawn plain and masked.
TEST_F(FastPathTest, PerspectivePiecesDrawThePerPixelRule) {
  struct Case {
    const char* what;
    int32_t xl, length;
    int32_t shade_left, shade_right;   // shade x 256
  };
  constexpr int32_t kTop = (32 << 16) - 1;
  const Case cases[] = {
      {"one piece and one pixel", 10, 17, 5 << 16, 9 << 16},
      {"just under two pieces", 10, 31, 9 << 16, 5 << 16},
      {"two whole pieces", 10, 32, 0, kTop},
      {"two pieces and one pixel", 10, 33, kTop, 0},
      {"many pieces, level shade", 3, 200, 12 << 16, 12 << 16},
      {"starts left of the window", -37, 150, 1 << 16, 30 << 16},
      {"runs past the right end", 200, 150, 30 << 16, 2 << 16},
      {"the whole width and more", -20, kWidth + 40, kTop, 0},
      {"leaves the table at the right end", 10, 100, 20 << 16, 40 << 16},
      {"comes onto the table from below", 10, 100, -(4 << 16), 20 << 16},
  };
  for (const Case& c : cases) {
    for (int32_t y = 0; y < kHeight; ++y) {
      EdgeRecord& l = edge_left[y];
      EdgeRecord& r = edge_right[y];
      l.x = (c.xl + y % 16) << 16;
      r.x = (c.xl + y % 16 + c.length) << 16;
      l.shade = c.shade_left;
      r.shade = c.shade_right;
      l.w = float(Pick(64, 4000)) / 256.0f;
      r.w = float(Pick(64, 4000)) / 256.0f;
      l.s = float(Pick(-(1 << 22), 1 << 22)) * l.w;
      r.s = float(Pick(-(1 << 22), 1 << 22)) * r.w;
      l.t = float(Pick(-(1 << 22), 1 << 22)) * l.w;
      r.t = float(Pick(-(1 << 22), 1 << 22)) * r.w;
    }
    span_top = 0;
    span_bottom = kHeight;
    for (const bool masked : {false, true}) {
      std::vector<uint8_t> expected = Background();
      screen_.pixels = expected;
      for (int32_t y = 0; y < kHeight; ++y) ReferencePerspective(expected, kWidth, y, texture_pages[0], masked);
      (masked ? FillPerspectiveSpansMasked : FillPerspectiveSpans)(texture_pages[0]);
      ASSERT_EQ(screen_.pixels, expected) << c.what << ", masked " << masked;
    }
  }
}

// The perspective fillers set each line up before drawing the one above it;
// lines that draw nothing (reversed, empty, wholly left or right of the
// window) in every place among drawn ones, and a span range narrower than
// the table, must leave the pixels of the plain rule.
TEST_F(FastPathTest, PerspectiveLinesAmongEmptyOnesDrawThePerPixelRule) {
  struct Case {
    const char* lines;   // per line from the top: 'x' drawn, '.' draws nothing
    int32_t top, bottom;
  };
  const Case cases[] = {
      {".x", 0, kHeight},          {"x.", 0, kHeight},     {"..x", 0, kHeight}, {"x..", 0, kHeight},
      {"x.x.x...xx", 0, kHeight},  {".", 0, kHeight},      {"x", 5, 6},         {"xx", 3, kHeight - 3},
      {"x....", 1, kHeight - 1},   {"....x", 0, 1},        {"x", 9, 9},
  };
  for (const Case& c : cases) {
    for (const bool masked : {false, true}) {
      RandomSpans();
      const std::string pattern = c.lines;
      for (int32_t y = 0; y < kHeight; ++y) {
        EdgeRecord& l = edge_left[y];
        EdgeRecord& r = edge_right[y];
        for (EdgeRecord* e : {&l, &r}) {
          e->w = float(Pick(64, 4000)) / 256.0f;
          e->s = float(Pick(-(1 << 22), 1 << 22)) * e->w;
          e->t = float(Pick(-(1 << 22), 1 << 22)) * e->w;
        }
        if (pattern[size_t(y) % pattern.size()] == 'x') continue;
        switch (y % 4) {
          case 0: std::swap(l.x, r.x); break;                             // reversed
          case 1: r.x = l.x; break;                                       // empty
          case 2: l.x = -(60 << 16), r.x = -(2 << 16); break;             // left of the window
          default: l.x = (kWidth + 3) << 16, r.x = (kWidth + 90) << 16;   // right of it
        }
      }
      span_top = c.top;
      span_bottom = c.bottom;
      std::vector<uint8_t> expected = Background();
      screen_.pixels = expected;
      for (int32_t y = c.top; y < c.bottom; ++y) ReferencePerspective(expected, kWidth, y, texture_pages[0], masked);
      (masked ? FillPerspectiveSpansMasked : FillPerspectiveSpans)(texture_pages[0]);
      ASSERT_EQ(screen_.pixels, expected) << c.lines << " " << c.top << ".." << c.bottom << ", masked " << masked;
    }
  }
}

TEST_F(FastPathTest, GouraudFillerDrawsThePerPixelRule) {
  for (int round = 0; round < 20; ++round) {
    RandomSpans();
    std::vector<uint8_t> expected = Background();
    screen_.pixels = expected;
    const uint8_t colour = uint8_t(1 + round * 11);
    for (int32_t y = 0; y < kHeight; ++y) ReferenceGouraud(expected, kWidth, y, colour);
    FillGouraudSpans(colour);
    ASSERT_EQ(screen_.pixels, expected) << "round " << round;
  }
}

// ---- Edge walks against the 64-bit rule ----

// What every edge must store on line y: values start one step below the
// upper end and step by the integer quotient of the whole difference.
struct ReferenceEdge {
  int64_t x, shade, u, v;
};
ReferenceEdge ReferenceAt(const RasterVertex& top, const RasterVertex& bottom, int32_t x_bias, int32_t y) {
  const int64_t dy = bottom.y - top.y, n = y - top.y + 1;
  ReferenceEdge e;
  e.x = int64_t(top.x) * 65536 + x_bias + n * ((int64_t(bottom.x - top.x) * 65536) / dy);
  e.shade = int64_t(top.shade) * 256 + n * ((int64_t(bottom.shade - top.shade) * 256) / dy);
  e.u = int64_t(top.u) * 256 + n * ((int64_t(bottom.u - top.u) * 256) / dy);
  e.v = int64_t(top.v) * 256 + n * ((int64_t(bottom.v - top.v) * 256) / dy);
  return e;
}

TEST_F(FastPathTest, AffineEdgesStoreTheSteppedValues) {
  // Triangles with one vertex far off the window in x (steep and shallow
  // edges alike), shades and texture coordinates over their whole ranges.
  for (int round = 0; round < 300; ++round) {
    RasterVertex tri[3];
    for (RasterVertex& p : tri) {
      p = RasterVertex{};
      p.x = round % 4 == 0 ? Pick(-32768, 32767) : Pick(-50, kWidth + 50);
      p.y = Pick(-20, kHeight + 20);
      p.shade = Pick(0, 8191);
      p.u = Pick(0, 65535);
      p.v = Pick(0, 65535);
    }
    // Wound so that the edge going down the screen is the right one.
    const int64_t cross =
        int64_t(tri[2].x - tri[1].x) * (tri[0].y - tri[1].y) - int64_t(tri[0].x - tri[1].x) * (tri[2].y - tri[1].y);
    if (cross < 0) std::swap(tri[0], tri[2]);
    if (!BuildAffineEdges(tri, 3)) continue;
    const RasterVertex* p = &tri[2];
    for (const RasterVertex& k : tri) {
      const bool right = p->y < k.y;
      const RasterVertex& top = right ? *p : k;
      const RasterVertex& bottom = right ? k : *p;
      const EdgeRecord* table = right ? edge_right : edge_left;
      for (int32_t y = std::max(top.y, 0); p->y != k.y && y < std::min(bottom.y, kHeight); ++y) {
        const ReferenceEdge e = ReferenceAt(top, bottom, right ? 65535 : 1, y);
        ASSERT_EQ(table[y].x, int32_t(std::clamp<int64_t>(e.x, INT32_MIN, INT32_MAX))) << round << " line " << y;
        ASSERT_EQ(table[y].shade, e.shade) << round << " line " << y;
        ASSERT_EQ(table[y].u, e.u) << round << " line " << y;
        ASSERT_EQ(table[y].v, e.v) << round << " line " << y;
      }
      p = &k;
    }
  }
}

}   // namespace
