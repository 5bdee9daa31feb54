// Stands in for the level's sample loader until the sound device is built:
// the sound section is read far enough to check the file's structure (so a
// damaged section still fails the level), and no sample is kept.
#include <cstdio>

#include "kernel/game_flow.h"
#include "kernel/level_file.h"
#include "kernel/system.h"
#include "platform/sound.h"
#include "stubs/level_services_stub.h"

namespace {

[[noreturn]] void fatal(const char* text) {
  std::snprintf(message_buffer, sizeof message_buffer, "%s", text);
  S_ExitWithMessage(message_buffer);
}

int32_t cut_short() { return LevelFail("S_ReadLevelSamples(): Level file is cut short"); }

}  // namespace

int32_t S_ReadLevelSamples(LevelFile* file) {
  if (!sound_enabled) return 1;
  if (!LevelSkip(file, 256 * 2)) return cut_short();
  int32_t infos = 0;
  if (!LevelReadI32(file, &infos)) return cut_short();
  if (infos == 0) fatal("No Sample Infos!!");
  if (!LevelHolds(file, infos, 8) || !LevelSkip(file, int64_t(infos) * 8)) return cut_short();
  int32_t data_size = 0;
  if (!LevelReadI32(file, &data_size)) return cut_short();
  if (data_size == 0) fatal("No Sample Data");
  if (!LevelSkip(file, data_size)) return cut_short();
  int32_t samples = 0;
  if (!LevelReadI32(file, &samples)) return cut_short();
  if (samples == 0) fatal("No Samples!!");
  if (!LevelHolds(file, samples, 4) || !LevelSkip(file, int64_t(samples) * 4)) return cut_short();
  ++level_services_stub.samples_read;
  return 1;
}
