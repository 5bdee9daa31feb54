// Bounded reading of the floor-data word table, shared by the routines that
// walk a sector's entries. A level that passed the loader's checks never
// runs off its table; a reader that would still stops instead of reading
// past it.
#pragma once
#include <cstdint>

#include "kernel/world/level.h"

struct FloorWordReader {
  uint32_t at;
  bool More() const { return at < uint32_t(floor_word_count); }
  // The next word; the end bit alone once the table is used up, so every
  // walk over entries or actions stops there.
  uint16_t Next() { return More() ? floor_words[at++] : uint16_t(0x8000); }
  const uint16_t* Here() const { return floor_words + at; }
};

// Index of `entry` in floor_words, or -1 when it does not point into it.
inline int64_t FloorWordIndex(const uint16_t* entry) {
  if (entry == nullptr || floor_words == nullptr) return -1;
  const int64_t i = entry - floor_words;
  return i >= 0 && i < floor_word_count ? i : -1;
}
