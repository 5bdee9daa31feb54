// The software rasteriser: every polygon kind goes through an edge builder
// that fills a per-line table of left and right values and a span filler
// that draws each line from the left value up to, not including, the right
// one. Colours pass through brightness_table (row = shade >> 8; row 16 keeps
// colours as they are). Everything is drawn into the window at window_origin.
//
// Values that index tables (texture page, sprite number, shade, colour) are
// held within their tables here, and every write stays inside the window.
#pragma once
#include <cstdint>

// One side of one line of the edge table. x is 16.16 pixels; shade is the
// shade x 256 (>> 16 gives the brightness row); u and v are texels in 16.16;
// s, t and w are u q, v q and q / 256 of perspective polygons.
struct EdgeRecord {
  int32_t x;
  int32_t shade;
  int32_t u;
  int32_t v;
  float s;
  float t;
  float w;
};

constexpr int32_t kEdgeTableLines = 2048;   // the tallest window

extern EdgeRecord edge_left[kEdgeTableLines];
extern EdgeRecord edge_right[kEdgeTableLines];
// First line and the line after the last one filled by the last edge build.
extern int32_t span_top;
extern int32_t span_bottom;

// Raster routines of the draw list, each given the fields after the kind word.
void RasterTexturedAffine(const int16_t* fields);
void RasterTexturedAffineMasked(const int16_t* fields);
void RasterTexturedPerspective(const int16_t* fields);
void RasterTexturedPerspectiveMasked(const int16_t* fields);
void RasterFlat(const int16_t* fields);
void RasterGouraud(const int16_t* fields);
void RasterDarken(const int16_t* fields);
void RasterSprite(const int16_t* fields);

// Polygon vertex as the edge builders read it (from any record form).
struct RasterVertex {
  int32_t x, y;
  int32_t shade;   // 0..8191
  int32_t u, v;    // 16-bit texture coordinates, texel in the high byte
  float s, t, w;   // u q, v q, q / 256
};

// Each returns 0 when the polygon covers no line of the window, else sets
// span_top and span_bottom and fills the edge table for those lines.
int32_t BuildFlatEdges(const RasterVertex* vertices, int32_t count);
int32_t BuildShadedEdges(const RasterVertex* vertices, int32_t count);
int32_t BuildAffineEdges(const RasterVertex* vertices, int32_t count);
int32_t BuildPerspectiveEdges(const RasterVertex* vertices, int32_t count);

// Span fillers over span_top .. span_bottom - 1.
void FillFlatSpans(uint8_t colour);
void FillDarkenSpans(int32_t row);
void FillGouraudSpans(uint8_t colour);
void FillAffineSpans(const uint8_t* page);
void FillAffineSpansMasked(const uint8_t* page);
void FillPerspectiveSpans(const uint8_t* page);
void FillPerspectiveSpansMasked(const uint8_t* page);

// Pixels the span fillers and the sprite drawer have covered since the last
// RasterToProgramStart (a masked texel that is skipped still counts): benchmarks read
// it to give the time per pixel. One addition per span line.
extern int64_t raster_pixels;

void RasterToProgramStart();
