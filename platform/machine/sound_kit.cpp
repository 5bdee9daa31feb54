#include "platform/machine/sound_kit.h"

#include <algorithm>
#include <vector>

#include "platform/machine/host.h"

namespace {

constexpr int32_t kServiceRate = 120;
constexpr int32_t kErrorNoCard = 1;
constexpr int32_t kErrorUnknownDevice = 2;
constexpr int32_t kErrorBadSettings = 3;
constexpr int32_t kErrorBusy = 4;
constexpr int32_t kErrorNotStarted = 5;
constexpr int32_t kDriverHandle = 1;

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
  std::vector<int16_t> out;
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

void driver_service() {
  const int64_t n = kit.service_calls++;
  const int64_t frames = (n + 1) * kit.rate / kServiceRate - n * kit.rate / kServiceRate;
  SoundKitMix(int32_t(frames));
}

}  // namespace

void SoundKitReset() { kit = Kit{}; }

void SoundKitInstallCard(bool present) { kit.card = present; }

int32_t KitDigitalStart() {
  kit.digital_started = true;
  return 0;
}

void KitDigitalStop() { kit.digital_started = false; }

int32_t KitDriverStart(KitDriverSettings* settings, int32_t* handle) {
  if (!kit.digital_started) return kErrorNotStarted;
  if (kit.driver_running) return kErrorBusy;
  if (!kit.card) return kErrorNoCard;
  if (std::find(std::begin(kKnownDevices), std::end(kKnownDevices), settings->device_id) ==
      std::end(kKnownDevices))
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
  kit.mix.assign(size_t(frames) * 2, 0);
  for (Voice& v : kit.voices)
    if (v.active) mix_voice(v, frames);
  kit.out.resize(kit.mix.size());
  for (size_t i = 0; i < kit.mix.size(); ++i) kit.out[i] = int16_t(std::clamp(kit.mix[i], -32768, 32767));
  HostQueueAudio(kit.out.data(), frames, int(kit.rate));
}
