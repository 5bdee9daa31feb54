#include "platform/machine/sound_kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/machine/cd_drive.h"
#include "platform/machine/host.h"
#include "platform/machine/machine.h"

namespace {

constexpr int32_t kServiceRate = 120;
constexpr int32_t kErrorNoCard = 1;
constexpr int32_t kErrorUnknownDevice = 2;
constexpr int32_t kErrorBadSettings = 3;
constexpr int32_t kErrorBusy = 4;
constexpr int32_t kErrorNotStarted = 5;
constexpr int32_t kDriverHandle = 1;
constexpr int32_t kDetectableDevice = 0xE016;   // the card the detection finds
constexpr int64_t kNsPerSecond = 1000000000;

// The output stage's limiter. A mix whose plain sum stays within the
// ceiling passes unchanged (tolerance: 0 LSB once the gain is back at 1);
// a louder one is turned down just enough that no frame exceeds it, the
// gain falling over about 2 ms before a peak and coming back over 250 ms,
// so a busy scene gets quieter instead of clipping.
constexpr float kLimitCeiling = 30000.0f;
constexpr float kLimitAttackSeconds = 0.002f;
constexpr float kLimitReleaseSeconds = 0.25f;

// The device IDs the kit has drivers for.
constexpr int32_t kKnownDevices[] = {0xE000, 0xE001, 0xE005, 0xE007, 0xE00C, 0xE016, 0xE01A,
                                     0xE01E, 0xE021, 0xE024, 0xE028, 0xE02C, 0xE030};

struct Voice {
  bool active = false;
  KitSampleRequest request;
  uint64_t position = 0;   // in source frames, 16.16
  int32_t loops_left = 0;
};

struct Kit {
  bool card = true;
  bool digital_started = false;
  bool driver_running = false;
  uint32_t rate = 22050;
  int64_t service_calls = 0;
  Voice voices[kKitVoices];
  std::vector<int32_t> mix;
  std::vector<float> gain;
  std::vector<int16_t> out;
  float limiter_gain = 1.0f;   // the gain of the last frame sent
  // With no driver running a playing CD still reaches the speakers: the
  // machine mixes it on the same 120 Hz rhythm from its own clock.
  bool detecting = false;
  bool detected = false;
  bool cd_only = false;
  int64_t cd_only_start_ns = 0;
  int64_t cd_only_calls = 0;
};

Kit kit;

Voice* voice_of(int32_t handle, int32_t voice) {
  if (!kit.driver_running || handle != kDriverHandle || voice < 0 || voice >= kKitVoices) return nullptr;
  return &kit.voices[voice];
}

uint32_t frame_bytes(const KitSampleRequest& r) {
  const uint32_t per = uint32_t(r.channels) * (r.format == kKitFormatUnsigned8 ? 1u : 2u);
  return per == 0 ? 1 : per;
}

uint32_t frames_of(const KitSampleRequest& r) {
  const uint32_t bytes = r.play_length != 0 ? std::min(r.play_length, r.length) : r.length;
  return bytes / frame_bytes(r);
}

int32_t read_channel(const KitSampleRequest& r, uint32_t frame, uint32_t channel) {
  if (r.format == kKitFormatUnsigned8) return (int32_t(r.data[frame * r.channels + channel]) - 128) * 256;
  const uint8_t* p = r.data + (size_t(frame) * r.channels + channel) * 2;
  return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

// Moves a voice at its end to its next pass, or ends it. False when it ended.
bool next_pass(Voice& v) {
  if (v.request.loops == -1 || v.loops_left > 0) {
    if (v.loops_left > 0) --v.loops_left;
    v.position = 0;
    return true;
  }
  if (v.request.end_callback != nullptr && v.request.end_callback(&v.request) != 0) {
    v.position = 0;
    return true;
  }
  v.active = false;
  return false;
}

void mix_voice(Voice& v, int32_t frames) {
  const uint64_t step = (uint64_t(v.request.rate) << 16) / kit.rate;
  for (int32_t f = 0; f < frames; ++f) {
    uint32_t total = v.request.data != nullptr ? frames_of(v.request) : 0;
    // A pass that holds nothing ends the voice rather than looping in place.
    if (total == 0) {
      v.active = false;
      return;
    }
    if ((v.position >> 16) >= total) {
      if (!next_pass(v)) return;
      total = v.request.data != nullptr ? frames_of(v.request) : 0;
      if (total == 0) {
        v.active = false;
        return;
      }
    }
    const uint32_t frame = uint32_t(v.position >> 16);
    const int32_t left = read_channel(v.request, frame, 0);
    const int32_t right = v.request.channels >= 2 ? read_channel(v.request, frame, 1) : left;
    const int64_t vol_l = (v.request.volume >> 16) & 0x7FFF;
    const int64_t vol_r = v.request.volume & 0x7FFF;
    const int64_t pan = v.request.pan;
    const int64_t pan_l = pan <= 0x8000 ? 0x8000 : 0x10000 - pan;
    const int64_t pan_r = pan >= 0x8000 ? 0x8000 : pan;
    kit.mix[size_t(2 * f)] += int32_t(left * vol_l * pan_l / (int64_t(0x7FFF) * 0x8000));
    kit.mix[size_t(2 * f + 1)] += int32_t(right * vol_r * pan_r / (int64_t(0x7FFF) * 0x8000));
    v.position += step == 0 ? 1 : step;
  }
}

// Frames of the n-th service call: one second holds exactly `rate` frames.
int32_t service_frames(int64_t n) { return int32_t((n + 1) * kit.rate / kServiceRate - n * kit.rate / kServiceRate); }

void driver_service() { SoundKitMix(service_frames(kit.service_calls++)); }

// Sets kit.gain[f] for every frame of the mix: the largest gain that keeps
// the frame within the ceiling, rising no faster than the release allows
// from the frame before and falling no faster than the attack allows
// towards the frame after.
void limiter_gains(int32_t frames) {
  kit.gain.resize(size_t(frames));
  const float release = 1.0f / (kLimitReleaseSeconds * float(kit.rate));
  const float attack = 1.0f / (kLimitAttackSeconds * float(kit.rate));
  float g = kit.limiter_gain;
  for (int32_t f = 0; f < frames; ++f) {
    const float peak = float(std::max(std::abs(kit.mix[size_t(2 * f)]), std::abs(kit.mix[size_t(2 * f + 1)])));
    const float needed = peak > kLimitCeiling ? kLimitCeiling / peak : 1.0f;
    g = std::min(needed, std::min(1.0f, g + release));
    kit.gain[size_t(f)] = g;
  }
  for (int32_t f = frames - 2; f >= 0; --f)
    kit.gain[size_t(f)] = std::min(kit.gain[size_t(f)], kit.gain[size_t(f + 1)] + attack);
  kit.limiter_gain = kit.gain[size_t(frames - 1)];
}

// Mixes `frames` output frames (the voices when the driver runs, and the CD)
// and sends them to the host.
void mix_out(int32_t frames) {
  kit.mix.assign(size_t(frames) * 2, 0);
  if (kit.driver_running) {
    for (Voice& v : kit.voices)
      if (v.active) mix_voice(v, frames);
  }
  CdDriveMixAudio(kit.mix.data(), frames, int32_t(kit.rate));
  limiter_gains(frames);
  kit.out.resize(kit.mix.size());
  for (size_t i = 0; i < kit.mix.size(); ++i) {
    const float g = kit.gain[i / 2];
    const int32_t v = g >= 1.0f ? kit.mix[i] : int32_t(std::lrint(float(kit.mix[i]) * g));
    kit.out[i] = int16_t(std::clamp(v, -32768, 32767));
  }
  HostQueueAudio(kit.out.data(), frames, int(kit.rate));
}

}   // namespace

void SoundKitToProgramStart() { kit = Kit{}; }

void SoundKitInstallCard(bool present) { kit.card = present; }
bool SoundKitCardPresent() { return kit.card; }

int32_t KitDetectStart() {
  kit.detecting = true;
  kit.detected = false;
  return 0;
}

void KitDetectStop() { kit.detecting = false; }

int32_t KitDetectFindHardware(int32_t device_id, KitDriverSettings* settings) {
  if (!kit.detecting || !kit.card || device_id != kDetectableDevice || settings == nullptr) return kErrorNoCard;
  settings->port = 0x220;
  settings->irq = 5;
  settings->dma = 1;
  kit.detected = true;
  return 0;
}

int32_t KitDetectGetSettings(KitDriverSettings* settings) {
  if (!kit.detecting || !kit.detected || settings == nullptr) return kErrorNoCard;
  settings->device_id = kDetectableDevice;
  settings->port = 0x220;
  settings->irq = 5;
  settings->dma = 1;
  return 0;
}

int32_t KitDigitalStart() {
  kit.digital_started = true;
  return 0;
}

void KitDigitalStop() { kit.digital_started = false; }

int32_t KitDriverStart(KitDriverSettings* settings, int32_t* handle) {
  if (!kit.digital_started) return kErrorNotStarted;
  if (kit.driver_running) return kErrorBusy;
  if (!kit.card) return kErrorNoCard;
  if (std::find(std::begin(kKnownDevices), std::end(kKnownDevices), settings->device_id) == std::end(kKnownDevices))
    return kErrorUnknownDevice;
  // The card's lines come from a text file: anything a card cannot have is
  // refused here instead of reaching the hardware tables.
  const bool port_ok = settings->port == -1 || (settings->port >= 0 && settings->port <= 0xFFFF);
  const bool irq_ok = settings->irq >= -1 && settings->irq <= 15;
  const bool dma_ok = settings->dma >= -1 && settings->dma <= 7;
  const bool rate_ok = settings->sample_rate >= 4000 && settings->sample_rate <= 48000;
  if (!port_ok || !irq_ok || !dma_ok || !rate_ok) return kErrorBadSettings;
  kit.rate = settings->sample_rate;
  kit.service_calls = 0;
  for (Voice& v : kit.voices) v = Voice{};
  kit.driver_running = true;
  settings->service = driver_service;
  *handle = kDriverHandle;
  return 0;
}

void KitDriverStop(int32_t handle) {
  if (!kit.driver_running || handle != kDriverHandle) return;
  for (Voice& v : kit.voices) v = Voice{};
  kit.driver_running = false;
}

int32_t KitStartSample(int32_t handle, const KitSampleRequest* request) {
  if (!kit.driver_running || handle != kDriverHandle || request == nullptr) return -1;
  for (int32_t i = 0; i < kKitVoices; ++i) {
    Voice& v = kit.voices[i];
    if (v.active) continue;
    v = Voice{};
    v.active = true;
    v.request = *request;
    v.loops_left = request->loops > 0 ? request->loops : 0;
    return i;
  }
  return -1;
}

void KitStopSample(int32_t handle, int32_t voice) {
  if (Voice* v = voice_of(handle, voice)) v->active = false;
}

int32_t KitSetVolume(int32_t handle, int32_t voice, uint32_t volume) {
  Voice* v = voice_of(handle, voice);
  if (v == nullptr) return kKitErrorUnknownDriver;
  const uint32_t old = v->request.volume;
  v->request.volume = volume;
  return int32_t(old);
}

int32_t KitSetPan(int32_t handle, int32_t voice, uint32_t pan) {
  Voice* v = voice_of(handle, voice);
  if (v == nullptr) return kKitErrorUnknownDriver;
  const uint16_t old = v->request.pan;
  v->request.pan = uint16_t(std::min<uint32_t>(pan, 0xFFFF));
  return old;
}

int32_t KitSetRate(int32_t handle, int32_t voice, uint32_t rate) {
  Voice* v = voice_of(handle, voice);
  if (v == nullptr) return kKitErrorUnknownDriver;
  const uint32_t old = v->request.rate;
  v->request.rate = rate;
  return int32_t(old);
}

int32_t KitGetRate(int32_t handle, int32_t voice) {
  Voice* v = voice_of(handle, voice);
  return v == nullptr ? kKitErrorUnknownDriver : int32_t(v->request.rate);
}

KitSampleRequest* KitGetRequest(int32_t handle, int32_t voice) {
  Voice* v = voice_of(handle, voice);
  return v == nullptr ? nullptr : &v->request;
}

int32_t KitSampleDone(int32_t handle, int32_t voice) {
  Voice* v = voice_of(handle, voice);
  return v == nullptr || !v->active ? 1 : 0;
}

void SoundKitMix(int32_t frames) {
  if (!kit.driver_running || frames <= 0) return;
  mix_out(frames);
}

void SoundKitPoll() {
  if (kit.driver_running || !CdDriveAudioOn()) {
    kit.cd_only = false;
    return;
  }
  const int64_t now = MachineNowNs();
  if (!kit.cd_only) {
    kit.cd_only = true;
    kit.cd_only_start_ns = now;
    kit.cd_only_calls = 0;
    return;
  }
  for (;;) {
    const int64_t due = kit.cd_only_start_ns + (kit.cd_only_calls + 1) * kNsPerSecond / kServiceRate;
    if (due > now) break;
    mix_out(service_frames(kit.cd_only_calls++));
  }
}
