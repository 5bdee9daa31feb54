#include "kernel/world/key_frames.h"

#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_types.h"

namespace {

// Large enough for the largest mesh count a model can declare, so a reader
// that walks a damaged model's rotations stays inside it.
constexpr int32_t kZeroFrameWords = kFrameRotations + 2 * 32767;
const int16_t zero_frame[kZeroFrameWords] = {};

int16_t blended_bounds[6];

int32_t item_mesh_count(const Item& item) {
  if (item.object < 0 || item.object >= kObjectTypeCount) return 0;
  return object_types[item.object].mesh_count;
}

// The key frame `index` frames after `first`, or null when it does not lie
// wholly inside frame_words.
const int16_t* frame_in_table(const int16_t* first, int64_t index, int32_t size) {
  if (!first || !frame_words || index < 0) return nullptr;
  const int64_t start = int64_t(first - frame_words) + index * size;
  if (start < 0 || start + size > frame_word_count) return nullptr;
  return frame_words + start;
}

}   // namespace

int32_t KeyFrameSize(int32_t mesh_count) { return kFrameRotations + 2 * (mesh_count > 0 ? mesh_count : 0); }

uint32_t KeyFrameRotation(const int16_t* frame, int32_t mesh) {
  const int16_t* w = frame + kFrameRotations + 2 * mesh;
  return uint32_t(uint16_t(w[0])) | (uint32_t(uint16_t(w[1])) << 16);
}

int32_t GetBlendFrames(const Item* item, const int16_t* frames[2], int32_t* denominator) {
  frames[0] = frames[1] = zero_frame;
  *denominator = 1;
  if (!item || item->anim < 0 || item->anim >= anim_count) return 0;
  const AnimRecord& a = anim_records[item->anim];
  const int32_t interval = a.interval > 0 ? a.interval : 1;
  const int32_t size = KeyFrameSize(item_mesh_count(*item));
  *denominator = interval;

  int32_t r = int32_t(item->frame) - a.first_frame;
  if (r < 0) r = 0;
  const int32_t k = r / interval;
  const int16_t* first = frame_in_table(a.frame_ptr, k, size);
  if (!first) {
    *denominator = 1;
    return 0;
  }
  const int16_t* next = frame_in_table(a.frame_ptr, int64_t(k) + 1, size);
  frames[0] = first;
  frames[1] = next ? next : first;

  const int32_t numerator = r % interval;
  if (numerator == 0) return 0;
  // The last interval of an animation may be shorter than the others.
  const int32_t span = int32_t(a.last_frame) - a.first_frame;
  if ((k + 1) * interval > span) {
    const int32_t rest = span - k * interval;
    *denominator = rest > 0 ? rest : 1;
  }
  return numerator;
}

const int16_t* GetBlendedBounds(const Item* item) {
  const int16_t* frames[2];
  int32_t d = 1;
  const int32_t n = GetBlendFrames(item, frames, &d);
  if (n == 0) return frames[0];
  for (int i = 0; i < 6; ++i) blended_bounds[i] = int16_t(frames[0][i] + n * (frames[1][i] - frames[0][i]) / d);
  return blended_bounds;
}

const int16_t* GetNearestFrame(const Item* item) {
  const int16_t* frames[2];
  int32_t d = 1;
  const int32_t n = GetBlendFrames(item, frames, &d);
  return n > d / 2 ? frames[1] : frames[0];
}
