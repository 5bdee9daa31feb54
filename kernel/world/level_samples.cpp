// The level file's sound section, read into the game pool: the sample map,
// the sample infos, the sample data and the offsets of its images. Apart
// from the samples themselves, so that a program with the sound device but
// without levels (the installer) does not take in the level reader.
#include <cstdio>
#include <vector>

#include "kernel/world/game_pool.h"
#include "kernel/world/level.h"
#include "kernel/world/level_file.h"
#include "kernel/world/system.h"
#include "platform/little_endian.h"
#include "platform/sound.h"

namespace {

// One level sample image: where it starts and how many bytes of the section's
// data block follow it.
struct SampleImage {
  const uint8_t* data;
  int32_t size;
};

const uint8_t* PassSampleData(const void* entry, int32_t* size) {
  const SampleImage* image = static_cast<const SampleImage*>(entry);
  *size = image->size;
  return image->data;
}

[[noreturn]] void fatal(const char* text) {
  std::snprintf(message_buffer, sizeof message_buffer, "%s", text);
  S_ExitWithMessage(message_buffer);
}

int32_t cut_short() { return LevelFail("S_ReadLevelSamples(): Level file is cut short"); }

}   // namespace

int32_t S_ReadLevelSamples(LevelFile* file) {
  if (!sound_enabled) return 1;
  if (!LevelReadWords16(file, sample_lookup, 256)) return cut_short();

  int32_t infos = 0;
  if (!LevelReadI32(file, &infos)) return cut_short();
  if (infos == 0) fatal("No Sample Infos!!");
  if (infos < 0 || !LevelHolds(file, infos, 8)) return cut_short();
  sample_infos = game_malloc_records<SampleInfo>(infos, 8, kMemSampleInfos);
  if (!LevelReadRecords(file, infos, 8, [](int64_t i, const uint8_t* p) {
        sample_infos[i] = SampleInfo{LoadI16(p), LoadI16(p + 2), LoadI16(p + 4), LoadU16(p + 6)};
      }))
    return cut_short();
  sample_info_count = infos;
  // The sound-effect manager indexes the infos with these: an effect that
  // names an info the level lacks is disabled, the level kept.
  for (int16_t& info : sample_lookup)
    if (info < -1 || info >= infos) info = -1;

  int32_t data_size = 0;
  if (!LevelReadI32(file, &data_size)) return cut_short();
  if (data_size == 0) fatal("No Sample Data");
  if (data_size < 0 || !LevelHolds(file, data_size, 1)) return cut_short();
  sample_data = static_cast<uint8_t*>(game_malloc(data_size, kMemSamples));
  if (!LevelRead(file, sample_data, data_size)) return cut_short();

  int32_t count = 0;
  if (!LevelReadI32(file, &count)) return cut_short();
  if (count == 0) fatal("No Samples!!");
  if (count < 0 || !LevelHolds(file, count, 4)) return cut_short();
  // Word 0 stays free for the loader, as the sample list expects.
  const int32_t words_bytes = int32_t((int64_t(count) + 1) * 4);
  int32_t* offsets = static_cast<int32_t*>(game_malloc(words_bytes, kMemSampleOffsets));
  if (!LevelReadWords32(file, offsets + 1, count)) return cut_short();
  std::vector<SampleImage> images(static_cast<size_t>(count));
  std::vector<const void*> list(static_cast<size_t>(count));
  for (int32_t j = 0; j < count; ++j) {
    const int32_t at = offsets[j + 1];
    if (at < 0 || at >= data_size) {
      game_release_last(words_bytes);
      return LevelFail("S_ReadLevelSamples(): Sample %d lies outside the sample data", j);
    }
    // An image runs at most to the end of the data block.
    images[size_t(j)] = SampleImage{sample_data + at, data_size - at};
    list[size_t(j)] = &images[size_t(j)];
  }
  sample_count = count;
  LoadSampleSet(list.data(), -count, PassSampleData);
  samples_loaded = 1;
  game_release_last(words_bytes);
  return 1;
}
