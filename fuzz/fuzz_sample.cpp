// Fuzzes the sample loader: the first byte chooses how the rest is loaded
// (an image handed over in memory, a file, a signed file, a streamed file,
// a signed streamed file); the sample is then played, once and looped, for
// a few services of the sound kit's mix.
#include <cstdint>
#include <string>

#include "fuzz/harness.h"
#include "platform/sound.h"
#include "tests/support/sound_writer.h"

namespace {

struct Image {
  const uint8_t* data;
  int32_t size;
};
const uint8_t* PassImage(const void* entry, int32_t* size) {
  const Image* image = static_cast<const Image*>(entry);
  *size = image->size;
  return image->data;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FuzzFreshProgram();
  const std::string hmiset = sound_writer::Hmiset(0xe016, 0x220, 1, 5);
  FuzzDataDir().Write("hmiset.cfg", hmiset);
  const int mode = data[0] % 5;
  ++data;
  --size;
  FuzzRun([&] {
    if (!StartSoundDevice(5)) return;
    Image image{data, int32_t(size)};
    static const char* const kNames[] = {"", "fuzz.wav", "~fuzz.wav", "*fuzz.wav", "~*fuzz.wav"};
    if (mode == 0) {
      const void* list[1] = {&image};
      LoadSampleSet(list, -1, PassImage);
    } else {
      FuzzWriteFile("fuzz.wav", data, size);
      const void* list[1] = {kNames[mode]};
      LoadSampleSet(list, 1);
    }
    S_PlaySampleOnce(0, 0x7fff, 100, 0);
    S_PlaySampleLooped(0, 0x4000, 150, 0x2000);
    HeadlessAdvance(1000000000 / 20);   // a few services of the mix
    StopSoundDevice();
  });
  return 0;
}
