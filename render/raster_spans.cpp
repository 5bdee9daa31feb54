// Span fillers: per line of the last edge build, pixels from left x >> 16 up
// to, not including, right x >> 16. Polygons arrive clipped to the window;
// the fillers still hold every span inside it (a start left of the window
// advances the interpolated values to column 0), which changes nothing for
// clipped polygons and keeps damaged ones from writing outside.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/raster_simd.h"

#if KELV_RASTER_SSE2
#include <emmintrin.h>
#endif

#include "kernel/world/level.h"
#include "render/geometry/view_window.h"
#include "render/raster.h"
#include "render/raster_divide.h"

namespace {

// The window as one span filler sees it, read once per polygon.
struct Lines {
  uint8_t* const origin = window_origin;
  const int64_t pitch = screen_pitch;
  const int32_t width = window_width;
  uint8_t* Start(int32_t y) const { return origin + int64_t(y) * pitch; }
};

inline uint8_t Texel(const uint8_t* page, int32_t u, int32_t v) {
  return page[((uint32_t(v) >> 16) & 255u) * 256u + ((uint32_t(u) >> 16) & 255u)];
}

// value + step x n, wrapped to 32 bits (only a damaged span gets that far).
inline int32_t Advance(int32_t value, int32_t step, int32_t n) {
  return int32_t(uint32_t(uint64_t(int64_t(value) + int64_t(step) * n)));
}

inline const uint8_t* BrightnessRow(int32_t shade) {
  return &brightness_table[uint32_t(std::clamp(shade >> 16, 0, 31)) * 256u];
}

// Float to int for texture coordinates: huge or undefined quotients (a
// damaged record, a w near 0) become a large value instead of undefined
// behaviour; the texel look-up wraps any value.
inline int32_t FloatToFixed(float f) {
  if (!(f > -1.0e9f)) return -1000000000;
  if (!(f < 1.0e9f)) return 1000000000;
  return int32_t(f);
}

// 1 when a shade that starts at `shade` and takes `count` - 1 steps stays on
// the brightness table's rows (shade >> 16 in 0..31) all the way: a linear
// run that starts and ends on the table never leaves it, so its pixels need
// no clamp.
inline bool ShadeStaysOnTable(int32_t shade, int32_t step, int32_t count) {
  const int64_t last = int64_t(shade) + int64_t(step) * (count - 1);
  constexpr int64_t kEnd = int64_t(32) << 16;
  return shade >= 0 && shade < kEnd && last >= 0 && last < kEnd;
}

}   // namespace

void FillFlatSpans(uint8_t colour) {
  const Lines lines;
  int64_t pixels = 0;
  for (int32_t y = span_top; y < span_bottom; ++y) {
    const int32_t xl = std::max(edge_left[y].x >> 16, 0);
    const int32_t xr = std::min(edge_right[y].x >> 16, lines.width);
    if (xr > xl) {
      std::memset(lines.Start(y) + xl, colour, size_t(xr - xl));
      pixels += xr - xl;
    }
  }
  raster_pixels += pixels;
}

void FillDarkenSpans(int32_t row) {
  const uint8_t* table = &brightness_table[uint32_t(row & 31) * 256u];
  const Lines lines;
  int64_t pixels = 0;
  for (int32_t y = span_top; y < span_bottom; ++y) {
    const int32_t xl = std::max(edge_left[y].x >> 16, 0);
    const int32_t xr = std::min(edge_right[y].x >> 16, lines.width);
    uint8_t* px = lines.Start(y);
    if (xr > xl) pixels += xr - xl;
    for (int32_t x = xl; x < xr; ++x) px[x] = table[px[x]];
  }
  raster_pixels += pixels;
}

void FillGouraudSpans(uint8_t colour) {
  const uint8_t* shades = &brightness_table_transposed[uint32_t(colour) * 32u];
  const Lines lines;
  int64_t pixels = 0;
  for (int32_t y = span_top; y < span_bottom; ++y) {
    int32_t xl = edge_left[y].x >> 16;
    int32_t xr = edge_right[y].x >> 16;
    if (xr <= xl || xr <= 0 || xl >= lines.width) continue;
    int32_t shade = edge_left[y].shade;
    const int32_t step = StepDivide(WrappedDifference(edge_right[y].shade, shade), xr - xl);
    if (xl < 0) {
      shade = Advance(shade, step, -xl);
      xl = 0;
    }
    xr = std::min(xr, lines.width);
    uint8_t* px = lines.Start(y);
    pixels += xr - xl;
    if (ShadeStaysOnTable(shade, step, xr - xl)) {
      uint32_t ss = uint32_t(shade);
      for (int32_t x = xl; x < xr; ++x) {
        px[x] = shades[ss >> 16];
        ss += uint32_t(step);
      }
      continue;
    }
    for (int32_t x = xl; x < xr; ++x) {
      px[x] = shades[std::clamp(shade >> 16, 0, 31)];
      shade += step;
    }
  }
  raster_pixels += pixels;
}

namespace {

// Runs at least this long compute their texel indices four at a time.
constexpr int32_t kVectorRunPixels = 32;

#if KELV_RASTER_SSE2
// Four consecutive values of a linear run, one per lane: start, start +
// step, start + 2 step, start + 3 step (wrapping as 32-bit values), built
// without leaving the vector registers.
inline __m128i Ramp(uint32_t start, uint32_t step) {
  const __m128i d = _mm_set1_epi32(int32_t(step));
  const __m128i odd = _mm_setr_epi32(0, -1, 0, -1), high = _mm_setr_epi32(0, 0, -1, -1);
  const __m128i ramp = _mm_add_epi32(_mm_and_si128(d, odd), _mm_and_si128(_mm_add_epi32(d, d), high));
  return _mm_add_epi32(_mm_set1_epi32(int32_t(start)), ramp);
}

inline __m128i TimesFour(uint32_t step) { return _mm_set1_epi32(int32_t(step * 4u)); }

// Ramp(start[kLane], step[kLane]) from values already in lanes.
template <int kLane>
inline __m128i RampOfLane(__m128i start, __m128i step) {
  const __m128i d = _mm_shuffle_epi32(step, _MM_SHUFFLE(kLane, kLane, kLane, kLane));
  const __m128i odd = _mm_setr_epi32(0, -1, 0, -1), high = _mm_setr_epi32(0, 0, -1, -1);
  const __m128i ramp = _mm_add_epi32(_mm_and_si128(d, odd), _mm_and_si128(_mm_add_epi32(d, d), high));
  return _mm_add_epi32(_mm_shuffle_epi32(start, _MM_SHUFFLE(kLane, kLane, kLane, kLane)), ramp);
}

// Draws 4 x `quads` pixels from px. The lanes hold u and v in the top-byte
// form (u << 8, v << 8) and the shade of four consecutive pixels; each step
// moves them four pixels on. The texel index and the row offset of the four
// pixels come out packed in one 32-bit lane each (texel index low, row x
// 256 high); the look-ups stay scalar, the baseline having no gather. The
// shade must stay on the brightness table's rows all the way.
template <bool kMasked>
[[gnu::always_inline]] inline void DrawQuads(uint8_t* px, int32_t quads, const uint8_t* page, __m128i& u4, __m128i& v4,
                                             __m128i& s4, __m128i du4, __m128i dv4, __m128i ds4) {
  const uint8_t* const table = brightness_table;
  // Shade bits 16..20 (the row) go to bits 24..28, the row x 256 in the
  // lane's high half.
  const __m128i texel_rows = _mm_set1_epi32(0xff00), shade_rows = _mm_set1_epi32(0x1f000000);
  alignas(16) uint32_t packed[4];
  const auto put_packed = [&](uint8_t* at, int k) {
    const uint8_t texel = page[packed[k] & 0xffffu];
    if (!kMasked || texel != 0) *at = table[(packed[k] >> 16) + texel];
  };
  for (uint8_t* const end = px + 4 * quads; px != end; px += 4) {
    const __m128i index = _mm_or_si128(_mm_srli_epi32(u4, 24), _mm_and_si128(_mm_srli_epi32(v4, 16), texel_rows));
    const __m128i row = _mm_and_si128(_mm_slli_epi32(s4, 8), shade_rows);
    _mm_store_si128(reinterpret_cast<__m128i*>(packed), _mm_or_si128(index, row));
    put_packed(px, 0);
    put_packed(px + 1, 1);
    put_packed(px + 2, 2);
    put_packed(px + 3, 3);
    u4 = _mm_add_epi32(u4, du4);
    v4 = _mm_add_epi32(v4, dv4);
    s4 = _mm_add_epi32(s4, ds4);
  }
}

#endif

// Draws `count` pixels from px with u, v and the shade stepping linearly;
// the shade is left `count` steps on (wrapping as a 32-bit value).
template <bool kMasked>
[[gnu::always_inline]] inline void AffineRun(uint8_t* px, int32_t count, const uint8_t* page, int32_t u, int32_t v,
                                             int32_t du, int32_t dv, int32_t& shade, int32_t shade_step) {
  if (count <= 0) return;
  if (ShadeStaysOnTable(shade, shade_step, count)) {
    // Only bits 16..23 of u and v pick the texel, so they are kept in the
    // top byte (u << 8, wrapping alike): the texel column is one shift, and
    // the row is one shift and one mask. The shade row needs no clamp.
    const uint8_t* const table = brightness_table;
    uint32_t uu = uint32_t(u) << 8, vv = uint32_t(v) << 8, ss = uint32_t(shade);
    const uint32_t duu = uint32_t(du) << 8, dvv = uint32_t(dv) << 8, dss = uint32_t(shade_step);
    const auto texel_at = [&] {
      const uint8_t texel = page[((vv >> 16) & 0xff00u) | (uu >> 24)];
      uu += duu;
      vv += dvv;
      return texel;
    };
    // Four pixels at a time, each looking its row up (a test for a row
    // that stays put would mispredict on spans whose shade moves fast).
    uint8_t* const end = px + count;
    const auto put = [&](uint8_t* at) {
      const uint8_t texel = texel_at();
      if (!kMasked || texel != 0) *at = table[((ss >> 8) & 0x1f00u) + texel];
      ss += dss;
    };
#if KELV_RASTER_SSE2
    // Shorter runs (the 16 pixels of a perspective piece among them) do
    // better without setting the lanes up.
    if (count >= kVectorRunPixels) {
      __m128i u4 = Ramp(uu, duu), v4 = Ramp(vv, dvv), s4 = Ramp(ss, dss);
      const int32_t quads = count / 4;
      DrawQuads<kMasked>(px, quads, page, u4, v4, s4, TimesFour(duu), TimesFour(dvv), TimesFour(dss));
      const uint32_t done = uint32_t(quads) * 4u;
      px += done;
      uu += duu * done;
      vv += dvv * done;
      ss += dss * done;
    }
#endif
    for (; end - px >= 4; px += 4) {
      put(px);
      put(px + 1);
      put(px + 2);
      put(px + 3);
    }
    for (; px < end; ++px) put(px);
    shade = int32_t(ss);
  } else {
    uint32_t uu = uint32_t(u), vv = uint32_t(v), ss = uint32_t(shade);
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t texel = Texel(page, int32_t(uu), int32_t(vv));
      if (!kMasked || texel != 0) px[i] = BrightnessRow(int32_t(ss))[texel];
      uu += uint32_t(du);
      vv += uint32_t(dv);
      ss += uint32_t(shade_step);
    }
    shade = int32_t(ss);
  }
}

template <bool kMasked>
void FillAffine(const uint8_t* page) {
  // The window and the pixel count are held here: the byte stores of the
  // runs could alias the globals, which would have them read again and
  // again on every line.
  const Lines lines;
  int64_t pixels = 0;
  for (int32_t y = span_top; y < span_bottom; ++y) {
    const EdgeRecord& l = edge_left[y];
    const EdgeRecord& r = edge_right[y];
    int32_t xl = l.x >> 16;
    int32_t xr = r.x >> 16;
    if (xr <= xl) continue;
    const int32_t n = xr - xl;
    const int32_t shade_step = StepDivide(WrappedDifference(r.shade, l.shade), n);
    const int32_t u_step = StepDivide(WrappedDifference(r.u, l.u), n);
    const int32_t v_step = StepDivide(WrappedDifference(r.v, l.v), n);
    int32_t shade = l.shade, u = l.u, v = l.v;
    if (xl < 0) {
      shade = Advance(shade, shade_step, -xl);
      u = Advance(u, u_step, -xl);
      v = Advance(v, v_step, -xl);
      xl = 0;
    }
    xr = std::min(xr, lines.width);
    if (xr <= xl) continue;
    pixels += xr - xl;
    uint8_t* const line = lines.Start(y);
    AffineRun<kMasked>(line + xl, xr - xl, page, u, v, u_step, v_step, shade, shade_step);
  }
  raster_pixels += pixels;
}

// The floats of one perspective span: s, t and w at the current point and
// at the right end, their steps per pixel, and the texel coordinates they
// give. Two forms compute the same IEEE values operation for operation: with
// SSE2 (part of the x86-64 baseline) the three or four divisions of a step
// go in one packed division; elsewhere they are scalar.
#if KELV_RASTER_SSE2
class PerspectiveFloats {
 public:
  PerspectiveFloats() = default;
  PerspectiveFloats(const EdgeRecord& l, const EdgeRecord& r, int32_t n)
      : at_(_mm_setr_ps(l.s, l.t, l.w, 0.0f)),
        end_(_mm_setr_ps(r.s, r.t, r.w, 0.0f)),
        step_(_mm_div_ps(_mm_sub_ps(end_, at_), _mm_set1_ps(float(n)))) {}
  void SkipLeft(int32_t pixels) { at_ = _mm_add_ps(at_, _mm_mul_ps(step_, _mm_set1_ps(float(pixels)))); }
  void CutRight(int32_t pixels) { end_ = _mm_sub_ps(end_, _mm_mul_ps(step_, _mm_set1_ps(float(pixels)))); }
  // u, v here and at the right end.
  void Ends(int32_t& u, int32_t& v, int32_t& eu, int32_t& ev) {
    step16_ = _mm_mul_ps(step_, _mm_set1_ps(16.0f));
    const __m128 num = _mm_movelh_ps(at_, end_);                             // s, t, end s, end t
    const __m128 den = _mm_shuffle_ps(at_, end_, _MM_SHUFFLE(2, 2, 2, 2));   // w, w, end w, end w
    const __m128i q = ToFixed(_mm_div_ps(num, den));
    u = _mm_cvtsi128_si32(q);
    v = _mm_cvtsi128_si32(_mm_shuffle_epi32(q, _MM_SHUFFLE(1, 1, 1, 1)));
    eu = _mm_cvtsi128_si32(_mm_shuffle_epi32(q, _MM_SHUFFLE(2, 2, 2, 2)));
    ev = _mm_cvtsi128_si32(_mm_shuffle_epi32(q, _MM_SHUFFLE(3, 3, 3, 3)));
  }
  // Moves 16 pixels on; u, v there (as lanes 0 and 1).
  __m128i Next16Lanes() {
    at_ = _mm_add_ps(at_, step16_);
    return ToFixed(_mm_div_ps(at_, _mm_shuffle_ps(at_, at_, _MM_SHUFFLE(2, 2, 2, 2))));
  }
  void Next16(int32_t& u, int32_t& v) {
    const __m128i q = Next16Lanes();
    u = _mm_cvtsi128_si32(q);
    v = _mm_cvtsi128_si32(_mm_shuffle_epi32(q, _MM_SHUFFLE(1, 1, 1, 1)));
  }

 private:
  // FloatToFixed in four lanes: max() takes its second operand for a NaN,
  // so NaN goes to the low bound as there.
  static __m128i ToFixed(__m128 f) {
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(f, _mm_set1_ps(-1.0e9f)), _mm_set1_ps(1.0e9f)));
  }
  __m128 at_ = _mm_setzero_ps(), end_ = _mm_setzero_ps(), step_ = _mm_setzero_ps(), step16_ = _mm_setzero_ps();
};
#else
class PerspectiveFloats {
 public:
  PerspectiveFloats() = default;
  PerspectiveFloats(const EdgeRecord& l, const EdgeRecord& r, int32_t n)
      : s_(l.s),
        t_(l.t),
        w_(l.w),
        end_s_(r.s),
        end_t_(r.t),
        end_w_(r.w),
        ds_((r.s - l.s) / float(n)),
        dt_((r.t - l.t) / float(n)),
        dw_((r.w - l.w) / float(n)) {}
  void SkipLeft(int32_t pixels) {
    const float skip = float(pixels);
    s_ += ds_ * skip;
    t_ += dt_ * skip;
    w_ += dw_ * skip;
  }
  void CutRight(int32_t pixels) {
    const float cut = float(pixels);
    end_s_ -= ds_ * cut;
    end_t_ -= dt_ * cut;
    end_w_ -= dw_ * cut;
  }
  void Ends(int32_t& u, int32_t& v, int32_t& eu, int32_t& ev) {
    ds16_ = ds_ * 16.0f;
    dt16_ = dt_ * 16.0f;
    dw16_ = dw_ * 16.0f;
    u = FloatToFixed(s_ / w_);
    v = FloatToFixed(t_ / w_);
    eu = FloatToFixed(end_s_ / end_w_);
    ev = FloatToFixed(end_t_ / end_w_);
  }
  void Next16(int32_t& u, int32_t& v) {
    s_ += ds16_;
    t_ += dt16_;
    w_ += dw16_;
    u = FloatToFixed(s_ / w_);
    v = FloatToFixed(t_ / w_);
  }

 private:
  float s_ = 0, t_ = 0, w_ = 0, end_s_ = 0, end_t_ = 0, end_w_ = 0, ds_ = 0, dt_ = 0, dw_ = 0, ds16_ = 0, dt16_ = 0,
        dw16_ = 0;
};
#endif

// What a perspective line needs before its first pixel: its ends in the
// window, the floats, the shade, and the exact coordinates at its start, its
// right end and 16 pixels on.
struct PerspectiveLine {
  int32_t y = 0, xl = 0, xr = 0, shade = 0, shade_step = 0, u = 0, v = 0, eu = 0, ev = 0, nu = 0, nv = 0;
  PerspectiveFloats f;
};

// Sets line y up; false when it draws nothing.
inline bool SetUpPerspectiveLine(int32_t y, int32_t width, PerspectiveLine& line) {
  const EdgeRecord& l = edge_left[y];
  const EdgeRecord& r = edge_right[y];
  int32_t xl = l.x >> 16;
  int32_t xr = r.x >> 16;
  if (xr <= xl) return false;
  const int32_t n = xr - xl;
  PerspectiveFloats& f = line.f;
  f = PerspectiveFloats(l, r, n);
  const int32_t shade_step = StepDivide(WrappedDifference(r.shade, l.shade), n);
  int32_t shade = l.shade;
  if (xl < 0) {
    f.SkipLeft(-xl);
    shade = Advance(shade, shade_step, -xl);
    xl = 0;
  }
  if (xr > width) {
    f.CutRight(xr - width);
    xr = width;
  }
  if (xr <= xl) return false;
  line.y = y;
  line.xl = xl;
  line.xr = xr;
  line.shade = shade;
  line.shade_step = shade_step;
  // The exact coordinates at both ends, and every 16 pixels, with linear
  // steps between them.
  f.Ends(line.u, line.v, line.eu, line.ev);
  line.nu = line.nv = 0;
  if (xl + 16 < xr) f.Next16(line.nu, line.nv);
  return true;
}

template <bool kMasked>
void FillPerspective(const uint8_t* page) {
  const Lines lines;
  int64_t pixels = 0;
  // Each line is set up before the one above it is drawn: its divisions
  // then run while those pixels are drawn instead of holding the line's
  // first pixels up (a line's pixels are too many for the processor to
  // reach past them on its own).
  PerspectiveLine set_up[2];
  int32_t next = 0;
  int32_t y = span_top;
  while (y < span_bottom && !SetUpPerspectiveLine(y, lines.width, set_up[next])) ++y;
  while (y < span_bottom) {
    PerspectiveLine& line = set_up[next];
    next ^= 1;
    do ++y;
    while (y < span_bottom && !SetUpPerspectiveLine(y, lines.width, set_up[next]));
    const int32_t xl = line.xl, xr = line.xr, shade_step = line.shade_step, eu = line.eu, ev = line.ev;
    int32_t shade = line.shade, u = line.u, v = line.v, nu = line.nu, nv = line.nv;
    PerspectiveFloats& f = line.f;
    pixels += xr - xl;
    // Each division is started before the 16 pixels ahead of it are drawn,
    // so that it costs no waiting.
    uint8_t* px = lines.Start(line.y);
    int32_t x = xl;
#if KELV_RASTER_SSE2
    // A span whose shade stays on the table all along draws its 16-pixel
    // pieces four pixels a step: the shade lanes run on from piece to piece,
    // and u, v and their steps (lanes 0 and 1) are formed without leaving
    // the vector registers.
    if (x + 16 < xr && ShadeStaysOnTable(shade, shade_step, xr - xl)) {
      const uint32_t dss = uint32_t(shade_step);
      __m128i s4 = Ramp(uint32_t(shade), dss);
      const __m128i ds4 = TimesFour(dss);
      __m128i at = _mm_setr_epi32(u, v, 0, 0), ahead = _mm_setr_epi32(nu, nv, 0, 0);
      do {
        // (next - here) >> 4, and both in the top-byte form.
        const __m128i step = _mm_slli_epi32(_mm_srai_epi32(_mm_sub_epi32(ahead, at), 4), 8);
        const __m128i start = _mm_slli_epi32(at, 8);
        at = ahead;
        if (x + 32 < xr) ahead = f.Next16Lanes();
        __m128i u4 = RampOfLane<0>(start, step), v4 = RampOfLane<1>(start, step);
        const __m128i step4 = _mm_slli_epi32(step, 2);
        DrawQuads<kMasked>(px + x, 4, page, u4, v4, s4, _mm_shuffle_epi32(step4, _MM_SHUFFLE(0, 0, 0, 0)),
                           _mm_shuffle_epi32(step4, _MM_SHUFFLE(1, 1, 1, 1)), ds4);
        x += 16;
      } while (x + 16 < xr);
      u = _mm_cvtsi128_si32(at);
      v = _mm_cvtsi128_si32(_mm_shuffle_epi32(at, _MM_SHUFFLE(1, 1, 1, 1)));
      shade = int32_t(uint32_t(shade) + dss * uint32_t(x - xl));
    }
#endif
    while (x + 16 < xr) {
      const int32_t cu = u, cv = v;
      const int32_t du = (nu - u) >> 4, dv = (nv - v) >> 4;
      u = nu;
      v = nv;
      if (x + 32 < xr) f.Next16(nu, nv);
      AffineRun<kMasked>(px + x, 16, page, cu, cv, du, dv, shade, shade_step);
      x += 16;
    }
    // The last 1 to 16 pixels end at the exact values of the right edge.
    const int32_t rest = xr - x;
    AffineRun<kMasked>(px + x, rest, page, u, v, StepDivide(int64_t(eu) - u, rest), StepDivide(int64_t(ev) - v, rest),
                       shade, shade_step);
  }
  raster_pixels += pixels;
}

}   // namespace

void FillAffineSpans(const uint8_t* page) { FillAffine<false>(page); }
void FillAffineSpansMasked(const uint8_t* page) { FillAffine<true>(page); }
void FillPerspectiveSpans(const uint8_t* page) { FillPerspective<false>(page); }
void FillPerspectiveSpansMasked(const uint8_t* page) { FillPerspective<true>(page); }
