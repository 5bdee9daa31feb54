// Fuzzes the CD drive's track files: the first byte chooses the file's kind
// (WAV, FLAC or Ogg Vorbis, told apart only by the name as in a data
// folder), the rest is the file. The disc is read from the data folder,
// the track is played as the title's music for a few services of the sound
// kit's mix, held, resumed and stopped.
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/harness.h"
#include "platform/cd_audio.h"
#include "platform/sound.h"
#include "tests/support/sound_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FuzzFreshProgram();
  static const char* const kNames[] = {"data/track02.wav", "data/track02.flac", "data/track02.ogg"};
  const int kind = data[0] % 3;
  FuzzDataDir().Write("hmiset.cfg", sound_writer::Hmiset(0xe016, 0x220, 1, 5));
  for (const char* name : kNames) std::filesystem::remove(std::filesystem::path(FuzzDataDir().path()) / name);
  FuzzWriteFile(kNames[kind], data + 1, size - 1);
  FuzzRun([&] {
    if (!StartSoundDevice(5)) return;
    if (InitCDAudio() != 0) return;
    S_SetMusicVolume(255);
    S_StartMusicTrack(2);
    HeadlessAdvance(1000000000 / 10);   // a few services of the mix
    PollCD();
    S_HoldMusic();
    S_ContinueMusic();
    HeadlessAdvance(1000000000 / 20);
    S_EndMusic();
    ShutdownCDAudio();
    StopSoundDevice();
  });
  return 0;
}
