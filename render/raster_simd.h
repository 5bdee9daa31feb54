// Whether the rasteriser compiles its vector paths. SSE2 is part of the
// x86-64 baseline; every vector path has a scalar path beside it that draws
// the same pixels. Defining KELV_PORTABLE_SIMD builds the scalar paths on
// any machine, so that a test program draws every known picture through
// them here too.
#pragma once
#if defined(__SSE2__) && !defined(KELV_PORTABLE_SIMD)
#define KELV_RASTER_SSE2 1
#else
#define KELV_RASTER_SSE2 0
#endif
