// The draw list: while a frame's scene is walked every visible polygon, line
// and sprite becomes a small 2D record in window pixels with a depth key; at
// the end of the frame the list is sorted far to near and each record is
// handed to the raster routine of its kind (painter's order, no depth buffer).
//
// A record is an int16 kind followed by its fields; records follow one another
// in primitive_buffer with nothing between them. Float fields take two words
// and are read and written bytewise, so records need no alignment.
#pragma once
#include <cstdint>
#include <cstring>

enum PrimitiveKind : int16_t {
  kPrimTexturedAffine = 0,         // page; n; n x (x, y, shade, u, v)
  kPrimTexturedAffineMasked = 1,   // as 0, colour-0 texels transparent
  kPrimTexturedPerspective = 2,    // page; n; n x (x, y, shade, float q, u q, v q)
  kPrimTexturedPerspectiveMasked = 3,
  kPrimLine = 4,      // x1, y1, x2, y2, colour
  kPrimFlat = 5,      // colour; n; n x (x, y)
  kPrimGouraud = 6,   // colour; n; n x (x, y, shade)
  kPrimDarken = 7,    // brightness row; n; n x (x, y)
  kPrimSprite = 8,    // x1, y1, x2, y2, sprite, shade
  kPrimitiveKindCount = 9,
};

// Words per polygon vertex of each record form.
constexpr int32_t kAffineVertexWords = 5;
constexpr int32_t kPerspectiveVertexWords = 9;
constexpr int32_t kGouraudVertexWords = 3;
constexpr int32_t kFlatVertexWords = 2;

struct DrawListEntry {
  const int16_t* record;   // the kind word
  int32_t key;             // larger = farther, drawn first
};

constexpr int32_t kDrawListSize = 3000;
constexpr int32_t kPrimitiveBufferBytes = 220000;
constexpr int32_t kPrimitiveBufferWords = kPrimitiveBufferBytes / 2;

extern DrawListEntry draw_list[kDrawListSize];
extern int32_t draw_list_count;
extern DrawListEntry* draw_list_next;
extern int16_t primitive_buffer[kPrimitiveBufferWords];
extern int16_t* primitive_next;
// Primitives refused because the list or the buffer was full (they are
// dropped, never written past either).
extern int32_t draw_list_dropped;

using PrimitiveDrawer = void (*)(const int16_t* fields);
extern const PrimitiveDrawer primitive_drawers[kPrimitiveKindCount];

void ResetDrawList();
void S_ResetDrawList();

// Room for a record of `words` words (kind word included), or null when the
// list or the buffer is full. Nothing is entered until CommitPrimitive.
int16_t* ReservePrimitive(int32_t words);
// Enters the record just written at `record` (from ReservePrimitive), `words`
// long, with its depth key.
void CommitPrimitive(int16_t* record, int32_t words, int32_t key);

inline void PutFloat(int16_t* at, float value) { std::memcpy(at, &value, sizeof value); }
inline float GetFloat(const int16_t* at) {
  float value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

void InsertLinePrimitive(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t z, int32_t colour);

void S_FlushDrawList();
void SortDrawList();
void QuickSortDrawList(int32_t first, int32_t last);
void RenderDrawList();

// The kind 4 raster routine: a line clipped to the whole window.
void RasterLine(const int16_t* fields);

void DrawListToProgramStart();
