#include "render/draw_list.h"

#include <cstring>
#include <utility>

#include "accel/accel.h"
#include "render/raster.h"

DrawListEntry draw_list[kDrawListSize];
int32_t draw_list_count;
DrawListEntry* draw_list_next = &draw_list[0];
int16_t primitive_buffer[kPrimitiveBufferWords];
int16_t* primitive_next = &primitive_buffer[0];
int32_t draw_list_dropped;

const PrimitiveDrawer primitive_drawers[kPrimitiveKindCount] = {
    RasterTexturedAffine,              // 0 textured, gouraud shaded, affine
    RasterTexturedAffineMasked,        // 1 as 0 with colour-0 texels transparent
    RasterTexturedPerspective,         // 2 textured, perspective-correct
    RasterTexturedPerspectiveMasked,   // 3 as 2 with colour-0 texels transparent
    RasterLine,                        // 4 line
    RasterFlat,                        // 5 flat colour
    RasterGouraud,                     // 6 gouraud-shaded colour
    RasterDarken,                      // 7 darkening polygon (shadows, dark boxes)
    RasterSprite,                      // 8 sprite
};

void ResetDrawList() {
  draw_list_count = 0;
  draw_list_next = &draw_list[0];
  primitive_next = &primitive_buffer[0];
}

void S_ResetDrawList() { ResetDrawList(); }

int16_t* ReservePrimitive(int32_t words) {
  if (draw_list_count >= kDrawListSize || words > &primitive_buffer[kPrimitiveBufferWords] - primitive_next) {
    ++draw_list_dropped;
    return nullptr;
  }
  return primitive_next;
}

void CommitPrimitive(int16_t* record, int32_t words, int32_t key) {
  primitive_next = record + words;
  draw_list_next->record = record;
  draw_list_next->key = key;
  ++draw_list_next;
  ++draw_list_count;
}

void InsertLinePrimitive(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t z, int32_t colour) {
  if (accel_enabled) {
    AccelDrawLine(x1, y1, x2, y2, 200, colour);
    return;
  }
  int16_t* rec = ReservePrimitive(6);
  if (rec == nullptr) return;
  rec[0] = kPrimLine;
  rec[1] = int16_t(x1);
  rec[2] = int16_t(y1);
  rec[3] = int16_t(x2);
  rec[4] = int16_t(y2);
  rec[5] = int16_t(colour & 255);
  CommitPrimitive(rec, 6, z);
}

void S_FlushDrawList() {
  if (accel_enabled) return;
  SortDrawList();
  RenderDrawList();
}

namespace {

// Lists shorter than this go straight to the quicksort.
constexpr int32_t kRadixSortMinimum = 64;
constexpr int32_t kRadixBits = 11;
constexpr int32_t kRadixPasses = 3;   // 33 bits cover the key
constexpr uint32_t kRadixMask = (1u << kRadixBits) - 1;

// Sort scratch, static so that a frame allocates nothing: each entry as
// (sort key << 32 | position), twice for the passes, the counts of each
// pass, and the entries in their new order.
uint64_t radix_items[kDrawListSize];
uint64_t radix_spare[kDrawListSize];
uint32_t radix_counts[kRadixPasses][1u << kRadixBits];
DrawListEntry sorted_entries[kDrawListSize];

// Sorts the list far to near when no two keys are equal, and says whether
// it did. A list without equal keys has one far-to-near order, which every
// sort finds; the quicksort's order among equal keys is its own, so a list
// with any is left as it was for the quicksort. Scene keys are depths
// scaled far past the list's length, so equal keys are rare.
bool RadixSortDistinctKeys() {
  const int32_t n = draw_list_count;
  std::memset(radix_counts, 0, sizeof radix_counts);
  for (int32_t i = 0; i < n; ++i) {
    // Flipping every bit but the sign turns far to near (signed, larger
    // first) into ascending unsigned order.
    const uint32_t k = uint32_t(draw_list[i].key) ^ 0x7fffffffu;
    radix_items[i] = uint64_t(k) << 32 | uint32_t(i);
    for (int32_t pass = 0; pass < kRadixPasses; ++pass) ++radix_counts[pass][(k >> (pass * kRadixBits)) & kRadixMask];
  }
  uint64_t* from = radix_items;
  uint64_t* to = radix_spare;
  for (int32_t pass = 0; pass < kRadixPasses; ++pass) {
    uint32_t* counts = radix_counts[pass];
    const int32_t shift = 32 + pass * kRadixBits;
    // A pass whose digit is the same for every entry moves nothing.
    if (counts[(from[0] >> shift) & kRadixMask] == uint32_t(n)) continue;
    uint32_t start = 0;
    for (uint32_t d = 0; d <= kRadixMask; ++d) {
      const uint32_t c = counts[d];
      counts[d] = start;
      start += c;
    }
    for (int32_t i = 0; i < n; ++i) to[counts[(from[i] >> shift) & kRadixMask]++] = from[i];
    std::swap(from, to);
  }
  for (int32_t i = 1; i < n; ++i)
    if ((from[i] >> 32) == (from[i - 1] >> 32)) return false;
  for (int32_t i = 0; i < n; ++i) sorted_entries[i] = draw_list[uint32_t(from[i])];
  std::memcpy(draw_list, sorted_entries, size_t(n) * sizeof(DrawListEntry));
  return true;
}

}   // namespace

void SortDrawList() {
  // Of two equal keys the later entry becomes the farther one and is drawn
  // first. The addition wraps rather than overflowing for keys near the top.
  for (int32_t i = 0; i < draw_list_count; ++i) draw_list[i].key = int32_t(uint32_t(draw_list[i].key) + uint32_t(i));
  if (draw_list_count < 2) return;
  // The quicksort's comparisons are branches that mispredict about half the
  // time; long lists with distinct keys take the radix sort's fixed passes.
  if (draw_list_count >= kRadixSortMinimum && RadixSortDistinctKeys()) return;
  QuickSortDrawList(0, draw_list_count - 1);
}

void QuickSortDrawList(int32_t first, int32_t last) {
  for (;;) {
    const int32_t pivot = draw_list[(first + last) / 2].key;
    int32_t i = first, j = last;
    do {
      while (draw_list[i].key > pivot && i < last) ++i;
      while (draw_list[j].key < pivot && j > first) --j;
      if (i <= j) {
        std::swap(draw_list[i], draw_list[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j > first) QuickSortDrawList(first, j);
    if (i >= last) return;
    first = i;
  }
}

void RenderDrawList() {
  for (int32_t i = 0; i < draw_list_count; ++i) {
    const int16_t* rec = draw_list[i].record;
    const int16_t kind = rec[0];
    if (kind < 0 || kind >= kPrimitiveKindCount) continue;
    primitive_drawers[kind](rec + 1);
  }
}

void DrawListToProgramStart() {
  ResetDrawList();
  draw_list_dropped = 0;
}
