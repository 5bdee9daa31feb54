#include "render/draw_list.h"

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
    RasterTexturedAffine,             // 0 textured, gouraud shaded, affine
    RasterTexturedAffineMasked,       // 1 as 0 with colour-0 texels transparent
    RasterTexturedPerspective,        // 2 textured, perspective-correct
    RasterTexturedPerspectiveMasked,  // 3 as 2 with colour-0 texels transparent
    RasterLine,                       // 4 line
    RasterFlat,                       // 5 flat colour
    RasterGouraud,                    // 6 gouraud-shaded colour
    RasterDarken,                     // 7 darkening polygon (shadows, dark boxes)
    RasterSprite,                     // 8 sprite
};

void ResetDrawList() {
  draw_list_count = 0;
  draw_list_next = &draw_list[0];
  primitive_next = &primitive_buffer[0];
}

void S_ResetDrawList() { ResetDrawList(); }

int16_t* ReservePrimitive(int32_t words) {
  if (draw_list_count >= kDrawListSize ||
      words > &primitive_buffer[kPrimitiveBufferWords] - primitive_next) {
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

void SortDrawList() {
  // Of two equal keys the later entry becomes the farther one and is drawn
  // first. The addition wraps rather than overflowing for keys near the top.
  for (int32_t i = 0; i < draw_list_count; ++i)
    draw_list[i].key = int32_t(uint32_t(draw_list[i].key) + uint32_t(i));
  if (draw_list_count > 1) QuickSortDrawList(0, draw_list_count - 1);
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
