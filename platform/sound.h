// Digital sound device and samples (the sound card behind the sound kit).
#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/machine/sound_kit.h"

// ---- Device ----

// The player's sound switches, kept by the settings file and the sound page.
extern int32_t sound_enabled;   // 0: no sample plays (the sound page's "off")
// Music and sound-effect volumes 0-10 as the sound page shows them. KEPT:
// 255 and 165, out of range, until the settings file or the page first
// clamps them.
extern int16_t music_volume;
extern int16_t effects_volume;
// The master effects volume (0..63) that every started voice is scaled by;
// the sound-effect manager lowers it while the game is paused.
extern int32_t master_volume;

// Starts the sound device from hmiset.cfg unless `flags` holds the no-sound
// bit; 1 when the driver runs. A missing file or a DeviceID of -1 is no sound
// without a message.
int32_t StartSoundDevice(int32_t flags);
void StopSoundDevice();
// -1 when no sound driver runs, else not -1 (the settings are driver_settings).
int32_t GetSoundDriverSettings();
// The kit's driver handle (the movie player plays its sound through it).
int32_t GetSoundDriverHandle();

extern int32_t sound_device_id;   // from hmiset.cfg, -1 none
extern KitDriverSettings driver_settings;
extern int32_t driver_handle;
extern int32_t service_event;   // the 120 Hz driver service, -1 none
extern int32_t driver_running;
extern int32_t sound_running;   // copy of driver_running the voice routines test

// ---- Samples ----

struct SampleRecord;

// How one sound effect picks its sample (8 bytes in the level file's sound
// section, read by S_ReadLevelSamples).
struct SampleInfo {
  int16_t first_sample;   // first alternative in the level's sample set
  int16_t volume;         // 0..32767
  int16_t chance;         // 0 always, else played when a visual random number is at most this
  uint16_t
      flags;   // bits 0-1 play mode, 2-5 alternatives, 0x1000 no pan, 0x2000 random pitch, 0x4000 random volume cut
};

// Hands back the image a sample list entry stands for and its size in bytes.
using SampleLoader = const uint8_t* (*)(const void* entry, int32_t* size);

// One loaded sample: the kit's start request, then what this layer keeps.
struct SampleRecord {
  KitSampleRequest request;
  int32_t voice = -1;          // voice of the last start
  uint8_t* buffer = nullptr;   // owned memory (a loaded file or the stream buffer), or null
  int32_t frame_bytes = 1;     // channels x bytes per sample
  std::FILE* file = nullptr;   // a streamed sample's file, or null
  int32_t half = 0;            // which 32 KB half of the stream buffer plays
  int32_t total = 0;           // a stream's data bytes
  int32_t position = 0;        // stream bytes already played
  int32_t refill_due = 0;      // the half that just finished must be read again
  int32_t data_offset = 0;     // where a stream's data starts in its file
  int32_t signed_data = 0;     // raw data stored signed ("~"): 0x80 is added as it is read
};

constexpr int32_t kStreamHalf = 32768;

extern SampleRecord** sample_table;
extern int32_t sample_table_count;

// count > 0: `list` holds that many file names. count < 0: `list` holds
// -count entries handed to `loader`. Nothing while the driver is off.
void LoadSampleSet(const void* const* list, int32_t count, SampleLoader loader = nullptr);
void FreeSampleSet();
// A file name ("*" streams it, "~" marks signed raw data) or, with a loader,
// an entry of its list. Null when it cannot be loaded.
SampleRecord* LoadSampleFile(const void* entry, SampleLoader loader);
void FreeSampleFile(SampleRecord* record);
void RewindSampleStream(SampleRecord* record);
void RefillSampleStream(int32_t voice);
int32_t SwapStreamHalves(KitSampleRequest* request);

// The level's sound data (in the game pool).
extern int16_t sample_lookup[256];   // SampleInfo index per effect, -1 none
extern int32_t sample_info_count;
extern SampleInfo* sample_infos;
extern uint8_t* sample_data;
extern int32_t sample_count;
extern int32_t samples_loaded;

// The level's sound section is read by S_ReadLevelSamples, a section reader
// of the world's level loader (kernel/world/level.h), into the tables here.

// ---- Voices ----

// Each returns the voice started, or -1 when nothing started.
int32_t StartSampleVoice(int32_t n, int32_t volume, int32_t pitch, int32_t pan);
int32_t StartSampleRange(int32_t n, int32_t volume, int32_t pitch, int32_t pan, int32_t loops, int32_t first,
                         int32_t count);
void StopAllVoices();
void SetVoiceVolume(int32_t voice, int32_t volume);
void SetVoicePan(int32_t voice, int32_t pan);
void SetVoicePitch(int32_t voice, int32_t percent);

int32_t S_PlaySampleOnce(int32_t n, int32_t volume, int32_t pitch, int32_t angle);
int32_t S_PlaySampleLooped(int32_t n, int32_t volume, int32_t pitch, int32_t angle);
int32_t S_VoiceActive(int32_t voice);
void S_SilenceAllVoices();
void S_CutVoice(int32_t voice);
void S_AdjustVoice(int32_t voice, int32_t angle, int32_t volume);
int32_t PanFromAngle(int32_t angle);

// Program-start values of the device and sample globals (frees a loaded set).
void SoundToProgramStart();
void SamplesToProgramStart();   // the sample set and the level's sound data only
