/*
 * Encodes 8-bit palette and truecolour images as uncompressed PNG bytes, and can write them to a
 * file. Each encoder starts with the signature and IHDR from PngStart. It then builds rows that
 * each begin with filter byte 0. PngFinish wraps those rows as a single IDAT chunk of stored
 * deflate blocks and appends IEND. Chunk adds the length and CRC to every chunk.
 */
#include "tests/support/png_writer.h"

#include <algorithm>
#include <cstdio>

namespace {

// CRC-32 with the reflected polynomial, one table lookup per byte; the table is filled on the
// first call and kept in statics for later calls. Passing an earlier result as crc continues that
// checksum over more data.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  static uint32_t table[256];
  static bool built = false;
  if (!built) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    built = true;
  }
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBE32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the four type bytes and the data, but not the length word written before them.
  PutBE32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
  // zlib header for deflate with a 32K window; 0x7801 is a multiple of 31, as the header check
  // requires.
  std::vector<uint8_t> z = {0x78, 0x01};
  size_t pos = 0;
  // A do-while loop, so empty input still produces one final, empty block.
  do {
    const size_t len = std::min<size_t>(raw.size() - pos, 65535);
    const bool last = pos + len == raw.size();
    // Each stored block starts with a byte whose bit 0 marks the last block, then LEN in
    // little-endian order and its ones' complement; 70000 bytes become blocks of 65535 and 4465.
    z.push_back(last ? 1 : 0);
    z.push_back(uint8_t(len));
    z.push_back(uint8_t(len >> 8));
    z.push_back(uint8_t(~len));
    z.push_back(uint8_t(~len >> 8));
    z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + len));
    pos += len;
  } while (pos < raw.size());
  // Adler-32 of the raw bytes, stored big-endian after the blocks; a single byte 1 gives a = 2, b
  // = 2, that is 0x00020002.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBE32(z, (b << 16) | a);
  return z;
}

// The signature and header of an 8-bit PNG of the given colour type.
std::vector<uint8_t> PngStart(int32_t width, int32_t height, uint8_t colour_type) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> header;
  PutBE32(header, uint32_t(width));
  PutBE32(header, uint32_t(height));
  header.insert(header.end(), {8, colour_type, 0, 0, 0});   // deflate, no filter, no interlace
  Chunk(out, "IHDR", header);
  return out;
}

void PngFinish(std::vector<uint8_t>& out, const std::vector<uint8_t>& raw) {
  Chunk(out, "IDAT", StoredZlib(raw));
  Chunk(out, "IEND", {});
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Returns false if fewer bytes were written or closing fails; the file is closed even after a
  // short write.
  return std::fclose(f) == 0 && ok;
}

}   // namespace

std::vector<uint8_t> EncodePalettePng(const uint8_t* pixels, int32_t width, int32_t height, const uint8_t* palette) {
  std::vector<uint8_t> out = PngStart(width, height, 3);   // palette
  // `palette` must point to 768 bytes, 256 RGB triples, since all of them are copied.
  Chunk(out, "PLTE", std::vector<uint8_t>(palette, palette + 768));
  std::vector<uint8_t> raw;
  raw.reserve(size_t(height) * (size_t(width) + 1));
  for (int32_t y = 0; y < height; ++y) {
    raw.push_back(0);   // filter: none
    raw.insert(raw.end(), pixels + size_t(y) * size_t(width), pixels + size_t(y + 1) * size_t(width));
  }
  PngFinish(out, raw);
  return out;
}

bool WritePalettePng(const std::string& path, const uint8_t* pixels, int32_t width, int32_t height,
                     const uint8_t* palette) {
  return WriteBytes(path, EncodePalettePng(pixels, width, height, palette));
}

std::vector<uint8_t> EncodeRgbPng(const uint32_t* pixels, int32_t width, int32_t height) {
  std::vector<uint8_t> out = PngStart(width, height, 2);   // truecolour
  std::vector<uint8_t> raw;
  raw.reserve(size_t(height) * (size_t(width) * 3 + 1));
  for (int32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
      // Pixels are read as 0x00RRGGBB, written as R, G, B; the top byte is dropped.
      raw.insert(raw.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    }
  }
  PngFinish(out, raw);
  return out;
}

bool WriteRgbPng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height) {
  return WriteBytes(path, EncodeRgbPng(pixels, width, height));
}
