// The sound kit: the digital sound driver the game starts from the card's
// settings, with 32 voices mixed on the driver's 120 Hz service into signed
// 16-bit stereo that goes to the host's audio output. The game side sees only
// these operations; how a voice is mixed is the kit's own business.
//
// Units: volume 0..0x7FFF per channel (left in the high 16 bits of a volume
// word, right in the low 16), pan 0 (left) .. 0x8000 (centre) .. 0xFFFF
// (right), rate in sample frames per second.
#pragma once
#include <cstdint>

constexpr int32_t kKitVoices = 32;
constexpr int32_t kKitErrorUnknownDriver = 10;   // a setter's answer for a driver it does not know
constexpr uint16_t kKitFormatUnsigned8 = 0x8000;

using KitServiceRoutine = void (*)();

// What the driver start needs; the kit fills in `service`, which the caller
// runs 120 times a second (that is when the voices are mixed).
struct KitDriverSettings {
  uint32_t sample_rate = 0;
  uint32_t buffer_size = 0;
  int32_t device_id = 0;
  int32_t port = 0;
  int32_t irq = 0;
  int32_t dma = 0;
  KitServiceRoutine service = nullptr;
};

struct KitSampleRequest;
// Called (at service time) when a voice has played all its data and has no
// loops left. Returning 1 keeps the voice playing the request's new data and
// length; 0 ends the voice.
using KitEndCallback = int32_t (*)(KitSampleRequest* request);

// The start-sample request. The kit keeps its own copy per voice.
struct KitSampleRequest {
  const uint8_t* data = nullptr;
  uint32_t length = 0;        // bytes
  uint32_t play_length = 0;   // bytes to play when not 0 (a range of the data)
  void* user_pointer = nullptr;
  uint32_t volume = 0x7FFF7FFF;
  int32_t loops = 0;   // further passes after the first; -1 endless
  uint32_t rate = 11025;
  uint16_t bits = 8;
  uint16_t channels = 1;
  uint16_t format = kKitFormatUnsigned8;   // else signed 16-bit little-endian
  uint16_t pan = 0x8000;
  KitEndCallback end_callback = nullptr;
};

int32_t KitDigitalStart();   // 0 on success
void KitDigitalStop();

// 0 on success with *handle set and settings->service filled in; else an
// error code (no card, a device ID the kit has no driver for, a port, IRQ or
// DMA channel the card cannot use, or a driver already running).
int32_t KitDriverStart(KitDriverSettings* settings, int32_t* handle);
void KitDriverStop(int32_t handle);

// Starts a copy of the request on a free voice: the voice 0..31, or -1.
int32_t KitStartSample(int32_t handle, const KitSampleRequest* request);
void KitStopSample(int32_t handle, int32_t voice);
// Setters return the old value, or kKitErrorUnknownDriver.
int32_t KitSetVolume(int32_t handle, int32_t voice, uint32_t volume);
int32_t KitSetPan(int32_t handle, int32_t voice, uint32_t pan);
int32_t KitSetRate(int32_t handle, int32_t voice, uint32_t rate);
int32_t KitGetRate(int32_t handle, int32_t voice);
// The kit's copy of the voice's request (null for a voice it does not know).
KitSampleRequest* KitGetRequest(int32_t handle, int32_t voice);
// 1 when the voice is not playing.
int32_t KitSampleDone(int32_t handle, int32_t voice);

// The detection system: finds the hardware of a device ID. The card this
// machine has (when it has one) is a 16-bit card, device 0xE016, at port
// 0x220, IRQ 5, DMA 1. Each returns 0 on success.
int32_t KitDetectStart();
void KitDetectStop();
// Fills the port, IRQ and DMA of `settings` when the card answers to `device_id`.
int32_t KitDetectFindHardware(int32_t device_id, KitDriverSettings* settings);
// The settings found last.
int32_t KitDetectGetSettings(KitDriverSettings* settings);

// --- machine internals and test set-up ---
void SoundKitToProgramStart();   // a card present, nothing started
void SoundKitInstallCard(bool present);
bool SoundKitCardPresent();
// Mixing as the 120 Hz service does, `frames` output frames at once.
void SoundKitMix(int32_t frames);
// From the machine's poll: while no driver runs, a playing CD is mixed on
// the machine clock at the kit's rate instead.
void SoundKitPoll();
