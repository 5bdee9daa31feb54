// Float to the int16 words of the draw list's records, as the inserters
// write them: cut toward zero and held within the word's range, a NaN
// going to the low bound.
//
// With SSE2 (part of the x86-64 baseline) they take no branch: they run five
// times for every vertex of every textured face, and whether a coordinate
// sits on its bound (a texture corner at 0) follows no pattern a branch
// could learn. Elsewhere the plain comparisons give the same words.
#pragma once
#include <cstdint>

#include "render/raster_simd.h"

#if KELV_RASTER_SSE2
#include <xmmintrin.h>
#endif

// f held within [low, high] and cut toward zero; a NaN gives low. low and
// high are whole numbers within int32.
inline int32_t HeldWithin(float f, float low, float high) {
#if KELV_RASTER_SSE2
  // max() takes its second operand when either is NaN.
  return _mm_cvttss_si32(_mm_min_ss(_mm_max_ss(_mm_set_ss(f), _mm_set_ss(low)), _mm_set_ss(high)));
#else
  if (!(f > low)) return int32_t(low);
  if (!(f < high)) return int32_t(high);
  return int32_t(f);
#endif
}

// A position or shade word.
inline int16_t ToRecordWord(float f) { return int16_t(HeldWithin(f, -32768.0f, 32767.0f)); }

// A texture coordinate: 16-bit, the texel in the high byte.
inline int16_t ToRecordTexCoord(float f) { return int16_t(uint16_t(HeldWithin(f, 0.0f, 65535.0f))); }
