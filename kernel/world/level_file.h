// The open level file as the section readers see it: every read is bounded
// by the bytes the file still holds, so a damaged or cut-short file gives a
// failed read instead of garbage counts or reads past its end.
#pragma once
#include <cstdint>
#include <cstdio>
#include "platform/little_endian.h"

struct LevelFile {
  std::FILE* fp = nullptr;
  int64_t remaining = 0;   // bytes left between the read position and the end
  int32_t level = 0;       // level number being loaded
};

// Opens `fp` for reading from its current position to its end.
void LevelFileAttach(LevelFile* file, std::FILE* fp, int32_t level);

// Reads `size` bytes; false (and nothing consumed) when fewer remain.
bool LevelRead(LevelFile* file, void* dest, int64_t size);
// Skips `size` bytes; false when fewer remain.
bool LevelSkip(LevelFile* file, int64_t size);
// True when `count` records of `record_size` bytes can still follow.
bool LevelHolds(const LevelFile* file, int64_t count, int64_t record_size);

bool LevelReadI16(LevelFile* file, int16_t* value);
bool LevelReadU16(LevelFile* file, uint16_t* value);
bool LevelReadI32(LevelFile* file, int32_t* value);
// Reads `count` little-endian 16-bit or 32-bit words into `dest`.
bool LevelReadWords16(LevelFile* file, int16_t* dest, int64_t count);
bool LevelReadWords32(LevelFile* file, int32_t* dest, int64_t count);

// A section failure: formats the reason into message_buffer (bounded) and
// returns 0 for the section reader to pass up.
int32_t LevelFail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads `count` records of `size` bytes (at most 256) and hands each one's
// bytes to `parse(index, bytes)`, in chunks, so big sections cost few reads.
// False when the file holds fewer records.
template <class Parse>
bool LevelReadRecords(LevelFile* file, int64_t count, int32_t size, Parse&& parse) {
  if (!LevelHolds(file, count, size)) return false;
  uint8_t chunk[8192];
  const int64_t per_chunk = int64_t(sizeof chunk) / size;
  for (int64_t done = 0; done < count;) {
    const int64_t n = count - done < per_chunk ? count - done : per_chunk;
    if (!LevelRead(file, chunk, n * size)) return false;
    for (int64_t i = 0; i < n; ++i) parse(done + i, chunk + i * size);
    done += n;
  }
  return true;
}
