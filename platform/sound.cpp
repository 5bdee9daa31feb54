// The sound device and its voices. The kit mixes only from its 120 Hz service,
// which runs when the machine is polled, never in the middle of one of these
// routines: every start and stop is whole as the mixer sees it, as it was with
// interrupts disabled around the kit calls.
#include "platform/sound.h"

#include "platform/config_file.h"
#include "platform/machine/timer_service.h"

int32_t sound_enabled = 1;
int16_t music_volume = 255;   // until settings.dat says otherwise
int16_t effects_volume = 165;
int32_t master_volume = 32;
int32_t sound_device_id = -1;
KitDriverSettings driver_settings;
int32_t driver_handle = 0;
int32_t service_event = -1;
int32_t driver_running = 0;
int32_t sound_running = 0;

namespace {

constexpr uint32_t kDriverRate = 22050;
constexpr uint32_t kDriverBuffer = 4096;

uint32_t clamp_volume(int32_t volume) {
  // A volume with bit 15 set (0x8000 and up, or a negative value) is full volume.
  const uint32_t v = uint32_t(volume);
  return (v & 0x8000u) || v > 0x7FFFu ? 0x7FFFu : v;
}

// A copy of sample n's request set up for one start, or false when the
// sample cannot play.
bool prepare_start(int32_t n, int32_t volume, int32_t pitch, int32_t pan, KitSampleRequest* out) {
  if (!driver_running || !sound_running) return false;
  if (n < 0 || n >= sample_table_count || sample_table == nullptr) return false;
  SampleRecord* record = sample_table[n];
  if (record == nullptr || record->request.data == nullptr) return false;
  const uint32_t v = clamp_volume(volume);
  if (record->file != nullptr) RewindSampleStream(record);
  *out = record->request;
  out->volume = (v << 16) | v;
  // The pitch is a 16-bit percentage; 0xFFFF (-1) keeps the sample's rate.
  if (uint16_t(pitch) != 0xFFFF) out->rate = uint32_t(uint64_t(uint16_t(pitch)) * out->rate / 100);
  if (pan != -1) out->pan = uint16_t(pan);
  out->user_pointer = record;
  return true;
}

// A volume scaled by the master volume (0..63, 64 would be unity).
int32_t scaled(int32_t volume) { return int32_t(int64_t(volume) * master_volume / 64); }

int32_t start(const KitSampleRequest& request) {
  const int32_t voice = KitStartSample(driver_handle, &request);
  if (voice >= 0) static_cast<SampleRecord*>(request.user_pointer)->voice = voice;
  return voice;
}

}   // namespace

int32_t StartSoundDevice(int32_t flags) {
  driver_running = 0;
  sound_running = 0;
  if (flags & 0x2) return 0;
  ReadSoundDeviceConfig("hmiset.cfg");
  if (sound_device_id == -1) return 0;
  KitDigitalStart();
  driver_settings.sample_rate = kDriverRate;
  driver_settings.buffer_size = kDriverBuffer;
  driver_settings.device_id = sound_device_id;
  if (KitDriverStart(&driver_settings, &driver_handle) == 0) {
    driver_running = 1;
    service_event = TimerAddEvent(120, driver_settings.service);
  } else {
    KitDigitalStop();
  }
  sound_running = driver_running;
  return driver_running;
}

void StopSoundDevice() {
  if (driver_running) {
    FreeSampleSet();
    TimerRemoveEvent(service_event);
    service_event = -1;
    KitDriverStop(driver_handle);
    driver_running = 0;
  }
  KitDigitalStop();
  sound_running = 0;
}

int32_t GetSoundDriverSettings() { return driver_running ? 0 : -1; }

int32_t GetSoundDriverHandle() { return driver_handle; }

int32_t StartSampleVoice(int32_t n, int32_t volume, int32_t pitch, int32_t pan) {
  KitSampleRequest request;
  if (!prepare_start(n, volume, pitch, pan, &request)) return -1;
  return start(request);
}

int32_t StartSampleRange(int32_t n, int32_t volume, int32_t pitch, int32_t pan, int32_t loops, int32_t first,
                         int32_t count) {
  KitSampleRequest request;
  if (!prepare_start(n, volume, pitch, pan, &request)) return -1;
  const SampleRecord* record = sample_table[n];
  const int64_t frame_bytes = record->frame_bytes > 0 ? record->frame_bytes : 1;
  if (first < 0) return -1;
  const int64_t from = int64_t(first) * frame_bytes;
  if (from >= int64_t(request.length)) return -1;
  request.data += from;
  const int64_t left = int64_t(request.length) - from;
  const int64_t wanted = count == -1 ? left : (count < 0 ? 0 : int64_t(count) * frame_bytes);
  request.play_length = uint32_t(wanted < left ? wanted : left);
  request.length = uint32_t(left);
  request.loops = loops;
  if (request.play_length == 0) return -1;
  return start(request);
}

void StopAllVoices() {
  if (!driver_running) return;
  for (int32_t voice = 0; voice < kKitVoices; ++voice) KitStopSample(driver_handle, voice);
}

void SetVoiceVolume(int32_t voice, int32_t volume) {
  const uint32_t v = clamp_volume(volume);
  KitSetVolume(driver_handle, voice, (v << 16) | v);
}

void SetVoicePan(int32_t voice, int32_t pan) { KitSetPan(driver_handle, voice, uint32_t(uint16_t(pan))); }

void SetVoicePitch(int32_t voice, int32_t percent) {
  if (percent < 1 || percent > 399) return;
  const KitSampleRequest* request = KitGetRequest(driver_handle, voice);
  if (request == nullptr || request->user_pointer == nullptr) return;
  // The sample's own rate, so repeated changes do not compound.
  const SampleRecord* record = static_cast<const SampleRecord*>(request->user_pointer);
  KitSetRate(driver_handle, voice, uint32_t(uint64_t(percent) * record->request.rate / 100));
}

// Angles are relative to the listener: 0 ahead, 0x4000 on the right, 0x8000
// behind, 0xC000 on the left. |angle + 0x4000| measures how far round from
// the left the source is (0 left .. 0x8000 right, 0x4000 ahead or behind);
// the kit's pan runs 0 .. 0x8000 (centre) .. 0xFFFF, so that distance is
// doubled onto it. Taken as it stands it would put the centre at 0x4000:
// every sound would lean left and a source on the right would sound centred.
int32_t PanFromAngle(int32_t angle) {
  const int32_t v = int16_t(uint16_t(uint32_t(angle) + 0x4000u));
  const int32_t from_left = v < 0 ? -v : v;
  return from_left * 2 > 0xFFFF ? 0xFFFF : from_left * 2;
}

int32_t S_PlaySampleOnce(int32_t n, int32_t volume, int32_t pitch, int32_t angle) {
  if (!sound_enabled) return -1;
  return StartSampleVoice(n, scaled(volume), pitch, PanFromAngle(angle));
}

int32_t S_PlaySampleLooped(int32_t n, int32_t volume, int32_t pitch, int32_t angle) {
  if (!sound_enabled) return -1;
  return StartSampleRange(n, scaled(volume), pitch, PanFromAngle(angle), -1, 0, -1);
}

int32_t S_VoiceActive(int32_t voice) {
  return voice >= 0 && driver_running && !KitSampleDone(driver_handle, voice) ? 1 : 0;
}

void S_SilenceAllVoices() {
  if (sound_enabled) StopAllVoices();
}

void S_CutVoice(int32_t voice) {
  if (sound_enabled && voice >= 0 && driver_running) KitStopSample(driver_handle, voice);
}

void S_AdjustVoice(int32_t voice, int32_t angle, int32_t volume) {
  if (voice < 0) return;
  SetVoiceVolume(voice, scaled(volume));
  SetVoicePan(voice, PanFromAngle(angle));
}

void SoundToProgramStart() {
  sound_enabled = 1;
  music_volume = 255;
  effects_volume = 165;
  master_volume = 32;
  FreeSampleSet();
  sound_device_id = -1;
  driver_settings = KitDriverSettings{};
  driver_handle = 0;
  service_event = -1;
  driver_running = 0;
  sound_running = 0;
  SamplesToProgramStart();
}
