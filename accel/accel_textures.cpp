// The level's texture pages on the board: plain 256x256 palettised pages, or
// (detail level 1) mipmapped pages whose chains are cached in files named
// "lev%d_%d.3df" (level, page) in the current directory.
//
// Cache file layout (all little-endian):
//   0  8 bytes  "KLVMIP01"
//   8  uint16   width of level 0 (256)
//  10  uint16   height of level 0 (256)
//  12  uint16   levels (9: 256x256 down to 1x1)
//  14  uint16   texel format (5: one palette index a texel)
//  16  uint32   texel bytes that follow (87,381)
//  20  ...      the levels, largest first, rows top to bottom
//  end uint32   FNV-1a of the texel bytes
// A file that is short, long, of another shape or fails its check is
// rebuilt and written anew; one that reads well is used as it is (it is not
// compared with the level).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "accel/accel.h"
#include "accel/accel_textures.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/level.h"
#include "kernel/world/settings.h"
#include "kernel/world/system.h"
#include "platform/file_io.h"
#include "platform/machine/board.h"
#include "platform/machine/files.h"

namespace {

constexpr char kMagic[8] = {'K', 'L', 'V', 'M', 'I', 'P', '0', '1'};
constexpr int32_t kPageSide = 256;
constexpr int32_t kLevels = 9;
constexpr int32_t kHeaderBytes = 20;
constexpr int32_t kChainBytes = 87381;   // 65536 + 16384 + ... + 1
constexpr int32_t kFileBytes = kHeaderBytes + kChainBytes + 4;

uint32_t fnv1a(const uint8_t* data, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; ++i) {
    h ^= data[i];
    h *= 16777619u;
  }
  return h;
}

uint32_t read32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void write32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void write16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// Reads the chain from a cache file; false when missing or damaged.
bool read_cache(const char* name, std::vector<uint8_t>& chain) {
  uint8_t* file = LoadWholeFile(name, nullptr, kLoadMayFail);
  if (file == nullptr) return false;
  const int32_t size = last_file_size;
  bool good = size == kFileBytes && std::memcmp(file, kMagic, 8) == 0 && read16(file + 8) == kPageSide &&
              read16(file + 10) == kPageSide && read16(file + 12) == kLevels &&
              read16(file + 14) == kBoardTexturePalettised && read32(file + 16) == uint32_t(kChainBytes);
  if (good) good = read32(file + kHeaderBytes + kChainBytes) == fnv1a(file + kHeaderBytes, kChainBytes);
  if (good) chain.assign(file + kHeaderBytes, file + kHeaderBytes + kChainBytes);
  std::free(file);
  return good;
}

void write_cache(const char* name, const std::vector<uint8_t>& chain) {
  std::vector<uint8_t> file(kFileBytes);
  std::memcpy(file.data(), kMagic, 8);
  write16(&file[8], kPageSide);
  write16(&file[10], kPageSide);
  write16(&file[12], kLevels);
  write16(&file[14], kBoardTexturePalettised);
  write32(&file[16], kChainBytes);
  std::memcpy(&file[kHeaderBytes], chain.data(), kChainBytes);
  write32(&file[kHeaderBytes + kChainBytes], fnv1a(chain.data(), kChainBytes));
  // A file that cannot be made ends the program with its name; one that
  // cannot be written whole is removed, so no half file is trusted later.
  std::FILE* f = MachineOpenFile(name, "wb");
  if (f == nullptr) S_ExitWithMessage(name);
  const bool written = std::fwrite(file.data(), file.size(), 1, f) == 1;
  if (std::fclose(f) != 0 || !written) {
    MachineRemoveFile(name);
    S_ExitWithMessage(name);
  }
}

// The palette index nearest to a colour (entries 1-255: the key is never a
// result), remembered per 15-bit colour while one page is built.
struct NearestColour {
  int16_t memo[32768];
  NearestColour() { std::memset(memo, -1, sizeof memo); }
  uint8_t operator()(int32_t r, int32_t g, int32_t b) {
    const int32_t key = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    if (memo[key] >= 0) return uint8_t(memo[key]);
    int32_t best = 1, best_d = 1 << 30;
    for (int32_t i = 1; i < 256; ++i) {
      const uint32_t c = accel_palette[i];
      const int32_t dr = int32_t((c >> 16) & 0xFF) - r, dg = int32_t((c >> 8) & 0xFF) - g, db = int32_t(c & 0xFF) - b;
      const int32_t d = dr * dr + dg * dg + db * db;
      if (d < best_d) {
        best_d = d;
        best = i;
      }
    }
    memo[key] = int16_t(best);
    return uint8_t(best);
  }
};

// Each smaller level averages 2x2 texels of the one above in colour and
// takes the nearest palette entry; a block with two or more keyed texels
// stays keyed, so holes in a texture stay holes from afar.
void build_chain(const uint8_t* page, std::vector<uint8_t>& chain) {
  chain.assign(kChainBytes, 0);
  std::memcpy(chain.data(), page, kPageSide * kPageSide);
  auto nearest = std::make_unique<NearestColour>();
  size_t above = 0, at = kPageSide * kPageSide;
  for (int32_t side = kPageSide / 2; side >= 1; side /= 2) {
    const int32_t above_side = side * 2;
    for (int32_t y = 0; y < side; ++y)
      for (int32_t x = 0; x < side; ++x) {
        int32_t r = 0, g = 0, b = 0, n = 0;
        for (int32_t k = 0; k < 4; ++k) {
          const uint8_t i = chain[above + size_t(2 * y + (k >> 1)) * size_t(above_side) + size_t(2 * x + (k & 1))];
          if (i == 0) continue;
          r += int32_t((accel_palette[i] >> 16) & 0xFF);
          g += int32_t((accel_palette[i] >> 8) & 0xFF);
          b += int32_t(accel_palette[i] & 0xFF);
          ++n;
        }
        chain[at + size_t(y * side + x)] = n >= 3 ? (*nearest)(r / n, g / n, b / n) : 0;
      }
    above = at;
    at += size_t(side) * size_t(side);
  }
}

void load_plain_page(int32_t i) {
  const int32_t handle = BoardTextureAlloc(kBoardTexturePalettised, kPageSide, kPageSide, false);
  if (handle == -1) S_ExitWithMessage("ERROR: Failed to download texture to 3Dfx board");
  accel_texture_handles[i] = handle;
  BoardTextureDownload(handle, 0, texture_pages[i]);
}

void load_mipmapped_page(int32_t i, std::vector<uint8_t>& chain) {
  char name[32];
  std::snprintf(name, sizeof name, "lev%d_%d.3df", int(active_level), int(i));
  if (!read_cache(name, chain)) {
    build_chain(texture_pages[i], chain);
    write_cache(name, chain);
  }
  const int32_t handle = BoardTextureAlloc(kBoardTexturePalettised, kPageSide, kPageSide, true);
  if (handle == -1) S_ExitWithMessage("ERROR: Failed to download texture to 3Dfx board.");
  accel_texture_handles[i] = handle;
  size_t at = 0;
  for (int32_t level = 0, side = kPageSide; level < kLevels; ++level, side /= 2) {
    BoardTextureDownload(handle, level, chain.data() + at);
    at += size_t(side) * size_t(side);
  }
}

}   // namespace

void AccelLoadLevelTextures(int32_t page_count) {
  if (page_count != -1) accel_page_count = page_count;
  accel_current_texture = -1;
  if (!BoardIsOpen()) return;   // no board: nothing to load into
  BoardTextureToProgramStart();
  for (int32_t& h : accel_texture_handles) h = -1;
  // The slot table holds every page a level may have; a count beyond it (or
  // a page the level did not load) is left out rather than read past.
  const int32_t pages = accel_page_count < kAccelPageSlots ? accel_page_count : kAccelPageSlots;
  std::vector<uint8_t> chain;
  for (int32_t i = 0; i < pages; ++i) {
    if (i >= kMaxTexturePages || texture_pages[i] == nullptr) break;
    if (detail_level != 1) load_plain_page(i);
    else load_mipmapped_page(i, chain);
  }
  accel_current_texture = -1;
}
