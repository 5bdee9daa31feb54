// Little-endian fields in byte buffers: how every stored file of the game
// (levels, savegames, settings, samples, movies) lays out its numbers.
// Bytes are assembled one by one, so nothing depends on the host's byte
// order or on alignment.
#pragma once
#include <cstdint>

inline uint16_t LoadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline int16_t LoadI16(const uint8_t* p) { return int16_t(LoadU16(p)); }
inline uint32_t LoadU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t LoadI32(const uint8_t* p) { return int32_t(LoadU32(p)); }

inline void StoreU16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void StoreU32(uint8_t* p, uint32_t v) {
  StoreU16(p, v);
  StoreU16(p + 2, v >> 16);
}
