/*
 * Wraps an open level file in a byte budget: LevelFileAttach measures the bytes from the current
 * position to the end, and every read or skip is checked against that count and then debited from
 * it. A stream error sets the budget to zero, so every later non-empty read fails. The word
 * readers load raw bytes and turn them into host-order words in place. LevelFail writes the reason
 * for a failure and returns the 0 that section readers pass up.
 */
#include "kernel/world/level_file.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "kernel/world/system.h"

void LevelFileAttach(LevelFile* file, std::FILE* fp, int32_t level) {
  file->fp = fp;
  file->level = level;
  file->remaining = 0;
  // If ftell or either seek fails, remaining stays 0, so the file reads as empty and any non-empty
  // read fails.
  const long start = std::ftell(fp);
  if (start < 0 || std::fseek(fp, 0, SEEK_END) != 0) return;
  const long end = std::ftell(fp);
  if (end >= start && std::fseek(fp, start, SEEK_SET) == 0) file->remaining = end - start;
}

bool LevelHolds(const LevelFile* file, int64_t count, int64_t record_size) {
  if (count < 0 || record_size < 0) return false;
  // Dividing avoids overflow in count * record_size. For example, with 100 bytes left and 6-byte
  // records, 100 / 6 = 16, so 17 records are refused.
  if (record_size != 0 && count > file->remaining / record_size) return false;
  // Section sizes become 32-bit pool requests: a block past that range is
  // no level (and its size must not overflow on the way).
  if (record_size != 0 && count > INT32_MAX / record_size) return false;
  return true;
}

bool LevelRead(LevelFile* file, void* dest, int64_t size) {
  // A refused read leaves the position and the budget as they were.
  if (size < 0 || size > file->remaining) return false;
  if (size == 0) return true;
  if (std::fread(dest, 1, size_t(size), file->fp) != size_t(size)) {
    file->remaining = 0;   // the file shrank under us: nothing more is trusted
    return false;
  }
  file->remaining -= size;
  return true;
}

bool LevelSkip(LevelFile* file, int64_t size) {
  if (size < 0 || size > file->remaining) return false;
  if (size == 0) return true;
  // remaining is decremented only after the seek succeeds, so the budget always matches the stream
  // position.
  if (std::fseek(file->fp, long(size), SEEK_CUR) != 0) {
    file->remaining = 0;
    return false;
  }
  file->remaining -= size;
  return true;
}

bool LevelReadI16(LevelFile* file, int16_t* value) {
  uint8_t b[2];
  if (!LevelRead(file, b, 2)) return false;
  *value = LoadI16(b);
  return true;
}

bool LevelReadU16(LevelFile* file, uint16_t* value) {
  uint8_t b[2];
  if (!LevelRead(file, b, 2)) return false;
  *value = LoadU16(b);
  return true;
}

bool LevelReadI32(LevelFile* file, int32_t* value) {
  uint8_t b[4];
  if (!LevelRead(file, b, 4)) return false;
  *value = LoadI32(b);
  return true;
}

bool LevelReadWords16(LevelFile* file, int16_t* dest, int64_t count) {
  if (!LevelHolds(file, count, 2)) return false;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(dest);
  // The whole block is read raw into dest and then converted word by word, with no second buffer.
  if (!LevelRead(file, bytes, count * 2)) return false;
  // Bytes to host words in place: each word is formed from its own two bytes.
  for (int64_t i = 0; i < count; ++i) {
    const int16_t w = LoadI16(bytes + i * 2);
    std::memcpy(bytes + i * 2, &w, 2);
  }
  return true;
}

bool LevelReadWords32(LevelFile* file, int32_t* dest, int64_t count) {
  if (!LevelHolds(file, count, 4)) return false;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(dest);
  if (!LevelRead(file, bytes, count * 4)) return false;
  for (int64_t i = 0; i < count; ++i) {
    const int32_t w = LoadI32(bytes + i * 4);
    std::memcpy(bytes + i * 4, &w, 4);
  }
  return true;
}

int32_t LevelFail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(message_buffer, sizeof message_buffer, format, args);
  va_end(args);
  return 0;
}
