// Raster routines of the polygon kinds: read the record's vertices, build
// the edges, fill the spans.
#include <algorithm>

#include "kernel/world/level.h"
#include "render/draw_list.h"
#include "render/geometry/projection.h"
#include "render/geometry/view_window.h"
#include "render/raster.h"

namespace {

// More vertices than any clipped face can have; longer records are damaged.
constexpr int32_t kMaxRasterVertices = 32;

// Keeps every shade inside the brightness table, whatever the record holds.
inline int32_t ClampShade(int32_t shade) { return std::clamp(shade, 0, kMaxShade); }

// The page a record names, or null when it names none that is loaded.
const uint8_t* RecordPage(int16_t page) {
  // A page number out of range, or a slot with no page loaded, gives null and the caller draws
  // nothing.
  if (page < 0 || page >= kMaxTexturePages) return nullptr;
  return texture_pages[page];
}

// A negative count becomes 0, which the edge builders refuse as fewer than 3 vertices; counts
// above 32 are cut so the vertex arrays are never overrun.
int32_t RecordCount(int16_t n) { return std::clamp<int32_t>(n, 0, kMaxRasterVertices); }

int32_t ReadAffine(const int16_t* p, int32_t n, RasterVertex* out) {
  for (int32_t i = 0; i < n; ++i, p += kAffineVertexWords) {
    out[i].x = p[0];
    out[i].y = p[1];
    out[i].shade = ClampShade(p[2]);
    // The words are read as unsigned 16-bit, so a negative word gives 32768 to 65535; this keeps
    // them in the range that lets the edge walk run in 32 bits.
    out[i].u = uint16_t(p[3]);
    out[i].v = uint16_t(p[4]);
  }
  return n;
}

int32_t ReadPerspective(const int16_t* p, int32_t n, RasterVertex* out) {
  for (int32_t i = 0; i < n; ++i, p += kPerspectiveVertexWords) {
    out[i].x = p[0];
    out[i].y = p[1];
    out[i].shade = ClampShade(p[2]);
    // Each float takes two words, hence offsets 3, 5 and 7. w is divided by 256 into the q / 256
    // form the edge builders and span fillers expect.
    out[i].w = GetFloat(p + 3) / 256.0f;
    out[i].s = GetFloat(p + 5);
    out[i].t = GetFloat(p + 7);
  }
  return n;
}

int32_t ReadPoints(const int16_t* p, int32_t n, int32_t words, RasterVertex* out) {
  for (int32_t i = 0; i < n; ++i, p += words) {
    out[i].x = p[0];
    out[i].y = p[1];
    // Records of two words per vertex carry no shade, so it is 0 for them.
    out[i].shade = words > 2 ? ClampShade(p[2]) : 0;
  }
  return n;
}

}   // namespace

// Record fields: f[0] the page, f[1] the vertex count, then the vertices from f[2]. No vertex is
// read when there is no page or no window.
void RasterTexturedAffine(const int16_t* f) {
  const uint8_t* page = RecordPage(f[0]);
  if (page == nullptr || window_origin == nullptr) return;
  RasterVertex v[kMaxRasterVertices];
  const int32_t n = ReadAffine(f + 2, RecordCount(f[1]), v);
  if (BuildAffineEdges(v, n)) FillAffineSpans(page);
}

void RasterTexturedAffineMasked(const int16_t* f) {
  const uint8_t* page = RecordPage(f[0]);
  if (page == nullptr || window_origin == nullptr) return;
  RasterVertex v[kMaxRasterVertices];
  const int32_t n = ReadAffine(f + 2, RecordCount(f[1]), v);
  if (BuildAffineEdges(v, n)) FillAffineSpansMasked(page);
}

void RasterTexturedPerspective(const int16_t* f) {
  const uint8_t* page = RecordPage(f[0]);
  if (page == nullptr || window_origin == nullptr) return;
  RasterVertex v[kMaxRasterVertices];
  const int32_t n = ReadPerspective(f + 2, RecordCount(f[1]), v);
  if (BuildPerspectiveEdges(v, n)) FillPerspectiveSpans(page);
}

void RasterTexturedPerspectiveMasked(const int16_t* f) {
  const uint8_t* page = RecordPage(f[0]);
  if (page == nullptr || window_origin == nullptr) return;
  RasterVertex v[kMaxRasterVertices];
  const int32_t n = ReadPerspective(f + 2, RecordCount(f[1]), v);
  if (BuildPerspectiveEdges(v, n)) FillPerspectiveSpansMasked(page);
}

void RasterFlat(const int16_t* f) {
  if (window_origin == nullptr) return;
  RasterVertex v[kMaxRasterVertices];
  const int32_t n = ReadPoints(f + 2, RecordCount(f[1]), kFlatVertexWords, v);
  // For flat polygons f[0] is the colour itself, taken as its low 8 bits.
  if (BuildFlatEdges(v, n)) FillFlatSpans(uint8_t(f[0]));
}

void RasterGouraud(const int16_t* f) {
  if (window_origin == nullptr) return;
  RasterVertex v[kMaxRasterVertices];
  const int32_t n = ReadPoints(f + 2, RecordCount(f[1]), kGouraudVertexWords, v);
  if (BuildShadedEdges(v, n)) FillGouraudSpans(uint8_t(f[0]));
}

void RasterDarken(const int16_t* f) {
  if (window_origin == nullptr) return;
  RasterVertex v[kMaxRasterVertices];
  const int32_t n = ReadPoints(f + 2, RecordCount(f[1]), kFlatVertexWords, v);
  // f[0] picks one of the 32 brightness rows that every covered pixel is passed through.
  if (BuildFlatEdges(v, n)) FillDarkenSpans(f[0] & 31);
}

int64_t raster_pixels;

// Clears the pixel count and the edge tables so that a restarted program begins with no state from
// an earlier run.
void RasterToProgramStart() {
  raster_pixels = 0;
  span_top = span_bottom = 0;
  for (EdgeRecord& e : edge_left) e = EdgeRecord{};
  for (EdgeRecord& e : edge_right) e = EdgeRecord{};
}
