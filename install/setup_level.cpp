/*
 * Reads the title level file section by section in the file's own order, so the calls in
 * LoadSetupLevel must keep that order. Texture pages, models, sprites and texture animations go to
 * shared loaders, items and samples are read and checked here, and every other section is read
 * past by a Skip helper. Each helper returns 1 on success, or LevelFail's result with a message
 * naming the reader. The shade table is recomputed from level_palette rather than kept as read.
 */
#include "install/setup_level.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "install/setup.h"
#include "install/setup_sound.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/level.h"
#include "kernel/world/level_file.h"
#include "kernel/world/object_types.h"
#include "kernel/world/system.h"
#include "platform/machine/files.h"
#include "platform/palette.h"
#include "platform/sound.h"

namespace {

constexpr const char* kTitleLevel = "data\\title.qlv";
constexpr int32_t kShadeBytes = 32 * 256;
constexpr int32_t kItemLimit = 256;

// Callers return this as their own failure result.
int32_t cut_short(const char* reader) { return LevelFail("%s(): Level file is cut short", reader); }

// Skips `count` records of `size` bytes after an int16 or int32 count.
bool skip_counted16(LevelFile* file, int32_t size) {
  int16_t n = 0;
  // A negative count fails, and the product is taken in 64 bits so it cannot wrap.
  return LevelReadI16(file, &n) && n >= 0 && LevelSkip(file, int64_t(n) * size);
}
bool skip_counted32(LevelFile* file, int32_t size) {
  int32_t n = 0;
  // Unlike the int16 form, n records of `size` bytes are first checked with LevelHolds.
  return LevelReadI32(file, &n) && n >= 0 && LevelHolds(file, n, size) && LevelSkip(file, int64_t(n) * size);
}

}   // namespace

// Each room is 16 bytes, an int32-counted list of 2-byte entries, an int16-counted list of 32-byte
// records, a zs by xs grid of 8-byte cells (zs 4 and xs 3 skip 96 bytes), 2 bytes, two
// int16-counted lists of 18-byte records and 4 bytes. One more int32-counted list of 2-byte
// entries follows all rooms.
int32_t SkipRooms(LevelFile* file) {
  int16_t rooms = 0;
  if (!LevelReadI16(file, &rooms) || rooms < 0) return cut_short("SkipRooms");
  for (int32_t r = 0; r < rooms; ++r) {
    if (!LevelSkip(file, 16) || !skip_counted32(file, 2) || !skip_counted16(file, 32)) return cut_short("SkipRooms");
    int16_t zs = 0, xs = 0;
    if (!LevelReadI16(file, &zs) || !LevelReadI16(file, &xs) || zs < 0 || xs < 0 ||
        !LevelSkip(file, int64_t(zs) * xs * 8) || !LevelSkip(file, 2) || !skip_counted16(file, 18) ||
        !skip_counted16(file, 18) || !LevelSkip(file, 4))
      return cut_short("SkipRooms");
  }
  if (!skip_counted32(file, 2)) return cut_short("SkipRooms");
  return 1;
}

int32_t SkipBoxes(LevelFile* file) {
  int32_t boxes = 0;
  // One count serves two tables: `boxes` records of 20 bytes, then an int32-counted list of 2-byte
  // entries, then `boxes` records of 12 bytes with no count of their own.
  if (!LevelReadI32(file, &boxes) || boxes < 0 || !LevelHolds(file, boxes, 20) ||
      !LevelSkip(file, int64_t(boxes) * 20) || !skip_counted32(file, 2) || !LevelHolds(file, boxes, 12) ||
      !LevelSkip(file, int64_t(boxes) * 12))
    return cut_short("SkipBoxes");
  return 1;
}

int32_t SkipCameraPoints(LevelFile* file) { return skip_counted32(file, 16) ? 1 : cut_short("SkipCameraPoints"); }
int32_t SkipSoundSources(LevelFile* file) { return skip_counted32(file, 16) ? 1 : cut_short("SkipSoundSources"); }
int32_t SkipPalette(LevelFile* file) { return LevelSkip(file, 768) ? 1 : cut_short("SkipPalette"); }
int32_t SkipCutSceneFrames(LevelFile* file) { return skip_counted16(file, 16) ? 1 : cut_short("SkipCutSceneFrames"); }
int32_t SkipDemoData(LevelFile* file) { return skip_counted16(file, 1) ? 1 : cut_short("SkipDemoData"); }

// Items are only checked, not kept. A count of 0 succeeds at once, more than 256 fails with its
// own message, and the first int16 of each 22-byte record must be a valid object type.
int32_t CheckSetupItems(LevelFile* file) {
  int32_t n = 0;
  if (!LevelReadI32(file, &n)) return cut_short("LoadItems");
  if (n == 0) return 1;
  if (n > kItemLimit) return LevelFail("LoadItems(): Too Many Items being Loaded!!");
  if (n < 0 || !LevelHolds(file, n, 22)) return cut_short("LoadItems");
  for (int32_t i = 0; i < n; ++i) {
    uint8_t b[22];
    if (!LevelRead(file, b, 22)) return cut_short("LoadItems");
    const int16_t object = LoadI16(b);
    if (object < 0 || object >= kObjectTypeCount) {
      std::snprintf(message_buffer, sizeof message_buffer, "LoadItems(): Bad Object number (%d) on Item %d", object,
                    int(i));
      // A bad object number ends the program with the fatal exit code instead of returning.
      SetupFatal(message_buffer);
    }
  }
  return 1;
}

void BuildShadeLevel(int32_t a, const uint8_t* palette, uint8_t* row) {
  // Channels are compared doubled: p * (64 - a) against 32 * q is the same test as p * (64 - a) /
  // 32 against q, without rounding. When a is 32, each colour maps to itself or to an equal colour
  // of higher index.
  const int32_t scale = 64 - a;
  for (int32_t c = 0; c < 256; ++c) {
    const int32_t r = palette[c * 3] * scale, g = palette[c * 3 + 1] * scale, b = palette[c * 3 + 2] * scale;
    int64_t best = INT64_MAX;
    int32_t best_index = 255;
    // Scanning down from 255 with a strict < keeps the highest index among ties.
    for (int32_t n = 255; n >= 0; --n) {
      const int64_t dr = r - 32 * palette[n * 3], dg = g - 32 * palette[n * 3 + 1], db = b - 32 * palette[n * 3 + 2];
      const int64_t d = dr * dr + dg * dg + db * db;
      if (d < best) {
        best = d;
        best_index = n;
      }
    }
    row[c] = uint8_t(best_index);
  }
}

void RebuildShadeTable(const uint8_t* file_table) {
  std::memcpy(brightness_table, file_table, kShadeBytes);
  // Row k uses a = 2k, so row 0 aims at double brightness, row 16 at the palette unchanged and row
  // 31 at 2/32 of it. The 32 rows overwrite all 8192 bytes copied above.
  for (int32_t k = 0; k < 32; ++k) BuildShadeLevel(2 * k, level_palette, brightness_table + k * 256);
  for (int32_t k = 0; k < 32; ++k) brightness_table[k * 256] = 0;
  // Each colour's 32 levels sit side by side at colour * 32 + k.
  for (int32_t colour = 0; colour < 256; ++colour)
    for (int32_t k = 0; k < 32; ++k) brightness_table_transposed[colour * 32 + k] = brightness_table[k * 256 + colour];
}

int32_t ReadSetupSamples(LevelFile* file) {
  // Each of the 256 effect entries must be -1 or an index below the info count; this is checked
  // once the infos are read.
  if (!LevelReadWords16(file, sample_lookup, 256)) return cut_short("ReadSetupSamples");
  int32_t infos = 0;
  if (!LevelReadI32(file, &infos) || infos < 0 || !LevelHolds(file, infos, 8)) return cut_short("ReadSetupSamples");
  sample_infos = game_malloc_records<SampleInfo>(infos, 8, kMemSampleInfos);
  if (!LevelReadRecords(file, infos, 8, [](int64_t i, const uint8_t* p) {
        sample_infos[i] = SampleInfo{LoadI16(p), LoadI16(p + 2), LoadI16(p + 4), LoadU16(p + 6)};
      }))
    return cut_short("ReadSetupSamples");
  sample_info_count = infos;
  for (int32_t effect = 0; effect < 256; ++effect)
    if (sample_lookup[effect] < -1 || sample_lookup[effect] >= infos)
      return LevelFail("ReadSetupSamples(): Effect %d uses sample info %d of %d", effect, sample_lookup[effect], infos);

  int32_t data_size = 0;
  if (!LevelReadI32(file, &data_size) || data_size < 0 || !LevelHolds(file, data_size, 1))
    return cut_short("ReadSetupSamples");
  sample_data = static_cast<uint8_t*>(game_malloc(data_size, kMemSamples));
  if (!LevelRead(file, sample_data, data_size)) return cut_short("ReadSetupSamples");

  int32_t count = 0;
  if (!LevelReadI32(file, &count) || count < 0 || !LevelHolds(file, count, 4)) return cut_short("ReadSetupSamples");
  const int32_t words_bytes = int32_t((int64_t(count) + 1) * 4);
  int32_t* offsets = static_cast<int32_t*>(game_malloc(words_bytes, kMemSampleOffsets));
  // Offsets are stored from slot 1, and slot 0 is left unread.
  if (!LevelReadWords32(file, offsets + 1, count)) return cut_short("ReadSetupSamples");
  std::unique_ptr<const uint8_t*[]> images(new const uint8_t*[size_t(count) + 1]);
  std::unique_ptr<int32_t[]> sizes(new int32_t[size_t(count) + 1]);
  for (int32_t j = 0; j < count; ++j) {
    const int32_t at = offsets[j + 1];
    if (at < 0 || at >= data_size) {
      game_release_last(words_bytes);
      return LevelFail("ReadSetupSamples(): Sample %d lies outside the sample data", j);
    }
    images[size_t(j)] = sample_data + at;
    // Each image runs from its offset to the end of the data, not to the next offset: data_size
    // 1000 and offset 400 give 600 bytes.
    sizes[size_t(j)] = data_size - at;
  }
  sample_count = count;
  LoadSetupSampleImages(images.get(), sizes.get(), count);
  samples_loaded = 1;
  // The offsets, the newest pool allocation, are released once the images are registered.
  game_release_last(words_bytes);
  return 1;
}

int32_t LoadSetupLevel() {
  game_pool_reset();
  // The unique_ptr closes the file on every return.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> fp(MachineOpenFile(kTitleLevel, "rb"), std::fclose);
  if (!fp) return LevelFail("LoadSetupLevel(): Could not open %s", kTitleLevel);
  LevelFile file;
  LevelFileAttach(&file, fp.get(), 20);
  int32_t version = 0;
  // The version, like the int32 after the texture pages, is read but not used.
  if (!LevelReadI32(&file, &version)) return cut_short("LoadSetupLevel");
  if (ReadTexturePages(&file) == 0) return 0;
  int32_t ignored = 0;
  if (!LevelReadI32(&file, &ignored)) return cut_short("LoadSetupLevel");
  if (!SkipRooms(&file) || !ReadModelSections(&file, nullptr) || !ReadSprites(&file) || !SkipCameraPoints(&file) ||
      !SkipSoundSources(&file) || !SkipBoxes(&file) || !ReadTextureAnimations(&file) || !CheckSetupItems(&file))
    return 0;
  std::unique_ptr<uint8_t[]> shades(new uint8_t[kShadeBytes]);
  if (!LevelRead(&file, shades.get(), kShadeBytes)) return cut_short("LoadSetupLevel");
  // This runs before the palette section, which is skipped, so the rows use level_palette as it
  // was set before this point.
  RebuildShadeTable(shades.get());
  if (!SkipPalette(&file)) return 0;
  // Colour 0 turns black only after the shade rows were built from its earlier value.
  level_palette[0] = level_palette[1] = level_palette[2] = 0;
  if (!SkipCutSceneFrames(&file) || !SkipDemoData(&file) || !ReadSetupSamples(&file)) return 0;
  return 1;
}
