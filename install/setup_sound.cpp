/*
 * Holds the sound card table with each card's port, DMA and IRQ choices, and works on the current
 * choice kept in sound_device_id and driver_settings. That choice comes from hmiset.cfg, else from
 * the BLASTER environment variable, else from detection, which probes rows in a fixed order.
 * UpdateSoundCardLines copies the choice into the menu's card fields and four text lines. A test
 * sample plays through a driver started only for the test, after the samples were registered with
 * LoadSetupSampleImages.
 */
#include "install/setup_sound.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/text.h"
#include "install/setup.h"
#include "platform/config_file.h"
#include "platform/machine/files.h"
#include "platform/machine/machine.h"
#include "platform/machine/sound_kit.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "platform/sound.h"

namespace {

// Every list ends with -1, and several cards share some lists.
constexpr int16_t kSbPorts[] = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260, -1};
constexpr int16_t kSbDma[] = {1, -1};
constexpr int16_t kSbIrq[] = {2, 3, 5, 7, -1};
constexpr int16_t kSbProPorts[] = {0x220, 0x240, -1};
constexpr int16_t kDma013[] = {0, 1, 3, -1};
constexpr int16_t kIrq25710[] = {2, 5, 7, 10, -1};
constexpr int16_t kSb16Ports[] = {0x220, 0x240, 0x260, 0x280, -1};
constexpr int16_t kScapePorts[] = {0x320, 0x330, 0x340, 0x350, -1};
constexpr int16_t kMssPorts[] = {0x530, 0x604, 0xE80, 0xF40, -1};
constexpr int16_t kPasPorts[] = {0x388, -1};
constexpr int16_t kPasDma[] = {0, 1, 3, 5, 6, 7, -1};
constexpr int16_t kDma13567[] = {1, 3, 5, 6, 7, -1};
constexpr int16_t kIrqWide[] = {2, 3, 5, 7, 11, 12, 15, -1};
constexpr int16_t kRapPorts[] = {0x220, 0x230, 0x240, 0x250, 0x320, 0x330, 0x340, 0x350, -1};
constexpr int16_t kDma5[] = {5, -1};
constexpr int16_t kGoldPorts[] = {0x38C, -1};
constexpr int16_t kJammerPorts[] = {0x530, 0x640, 0xE80, 0xF40, -1};

constexpr int32_t kTestRate = 22050;
constexpr uint32_t kTestBuffer = 4096;
constexpr uint32_t kFullVolume = 0x7FFF7FFF;
// That is 180 ticks; PlayTestSample converts the sample length at 60 ticks per second.
constexpr int32_t kTestGraceTicks = 3 * 60;   // beyond the sample's own length

int32_t test_handle = -1;

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// One number of the BLASTER value: digits in `base` after optional blanks
// and a sign, read as C's numeric conversions read them (so a hexadecimal
// number may carry a "0x" or "0X" in front, taken as such only when a digit
// follows it). False when no digit follows. Values beyond int32 stop growing.
bool parse_number(const char** p, int32_t base, int32_t* out) {
  const char* s = *p;
  while (*s == ' ' || *s == '\t') ++s;
  bool negative = false;
  if (*s == '-' || *s == '+') negative = *s++ == '-';
  // With "0xg" the prefix is kept, so the number reads as 0 and stops at the x.
  if (base == 16 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && is_hex_digit(s[2])) s += 2;
  int64_t value = 0;
  bool any = false;
  for (;; ++s) {
    int32_t digit;
    if (*s >= '0' && *s <= '9') digit = *s - '0';
    else if (base == 16 && *s >= 'a' && *s <= 'f') digit = *s - 'a' + 10;
    else if (base == 16 && *s >= 'A' && *s <= 'F') digit = *s - 'A' + 10;
    else break;
    any = true;
    // Once the value reaches 0x7FFFFFFF, further digits are still consumed but ignored, and the
    // clamp below caps the result, so "99999999999" gives 2147483647. On failure *p is left where
    // it was.
    if (value < 0x7FFFFFFF) value = value * base + digit;
  }
  if (!any) return false;
  if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  *out = int32_t(negative ? -value : value);
  *p = s;
  return true;
}

// A data pointer and a byte count, handed to LoadSampleFile as one entry for the pass loader.
struct PassImage {
  const uint8_t* data;
  int32_t size;
};

}   // namespace

// The row index is the card number kept in sound_card. A null list means the setting does not
// apply and is shown as not available; row 0 has no lists at all.
const SoundCard sound_cards[kSoundCardCount] = {
    {"No Sound Card", -1, nullptr, nullptr, nullptr},
    {"Sound Blaster", 0xE000, kSbPorts, kSbDma, kSbIrq},
    {"Sound Blaster Pro", 0xE001, kSbProPorts, kDma013, kIrq25710},
    {"Sound Blaster 16/AWE32", 0xE016, kSb16Ports, kDma013, kIrq25710},
    {"Ensoniq SoundScape", 0xE01E, kScapePorts, kDma013, nullptr},
    {"Microsoft Sound System", 0xE00C, kMssPorts, kDma013, nullptr},
    {"Pro Audio Spectrum 16", 0xE005, kPasPorts, kPasDma, nullptr},
    {"Gravis UltraSound", 0xE024, kSbPorts, kDma13567, kIrqWide},
    {"Gravis UltraSound Max", 0xE028, kSbPorts, kDma13567, kIrqWide},
    {"ESS AudioDrive", 0xE01A, kSbPorts, kDma13567, kIrqWide},
    {"Roland RAP-10", 0xE021, kRapPorts, kDma5, nullptr},
    {"Adlib Gold", 0xE007, kGoldPorts, kDma013, nullptr},
    {"NewMedia .WAVJammer", 0xE02C, kJammerPorts, nullptr, nullptr},
    {"I/O Magic Tempo", 0xE030, kGoldPorts, nullptr, nullptr},
};

// Row numbers that DetectSoundCard tries until the -1; rows 0 and 11 are never tried.
const int32_t sound_card_detect_order[] = {6, 8, 4, 5, 3, 2, 1, 7, 9, 10, 12, 13, -1};

int32_t sound_card = 0;
int32_t card_port = 0, card_dma = 0, card_irq = 0;
const int16_t* card_ports = nullptr;
const int16_t* card_dmas = nullptr;
const int16_t* card_irqs = nullptr;

void SetupSoundToProgramStart() {
  sound_card = 0;
  card_port = card_dma = card_irq = 0;
  card_ports = card_dmas = card_irqs = nullptr;
  test_handle = -1;
}

int32_t InitSetupSound(int32_t) {
  driver_running = 0;
  sound_running = 0;
  ReadSetupSoundConfig("hmiset.cfg");
  return 0;
}

int32_t ReadSetupSoundConfig(const char* name) {
  // Starting from no card and default driver settings means a missing file with no BLASTER value
  // leaves no card.
  sound_device_id = kNoSoundCard;
  driver_settings = KitDriverSettings{};
  IniFile ini;
  if (!OpenIniFile(&ini, name)) return ReadBlasterVariable();
  int32_t id = -1, port = 0, dma = 0, irq = 0;
  // The && chain stops at the first missing key, so the keys after it keep their starting values
  // (id -1, the others 0).
  const bool ok = FindIniSection(&ini, "DIGITAL") && GetIniNumber(&ini, "DeviceID", &id) &&
                  GetIniNumber(&ini, "DevicePort", &port) && GetIniNumber(&ini, "DeviceDMA", &dma) &&
                  GetIniNumber(&ini, "DeviceIRQ", &irq);
  CloseIniFile(&ini);
  // KEPT: what was read before a missing key stays.
  sound_device_id = id;
  driver_settings.port = port;
  driver_settings.dma = dma;
  driver_settings.irq = irq;
  // Returns 1 only when the section and all four keys were found.
  return ok ? 1 : 0;
}

// Expects "A<hex> I<decimal> D<decimal>" from the first character on: "A220 I5 D1" gives port
// 0x220, IRQ 5 and DMA 1. Every field after the first one that fails stays 0.
void ParseBlasterValue(const char* text, int32_t* port, int32_t* irq, int32_t* dma) {
  *port = *irq = *dma = 0;
  const char* p = text;
  // The fields must come in this order; reading stops at the first that does not.
  if (*p++ != 'A' || !parse_number(&p, 16, port)) return;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p++ != 'I' || !parse_number(&p, 10, irq)) return;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p++ != 'D') return;
  parse_number(&p, 10, dma);
}

int32_t ReadBlasterVariable() {
  const char* value = MachineEnvironment("BLASTER");
  // The lower-case name is tried only when the upper-case one is unset.
  if (value == nullptr) value = MachineEnvironment("blaster");
  if (value == nullptr) return 0;
  int32_t port, irq, dma;
  ParseBlasterValue(value, &port, &irq, &dma);
  driver_settings.port = port;
  driver_settings.irq = irq;
  driver_settings.dma = dma;
  // Any BLASTER value selects row 3, and the result is 1 even when no field parsed.
  sound_device_id = sound_cards[3].device_id;
  return 1;
}

const char* SoundCardName(int32_t row) {
  return row >= 0 && row < kSoundCardCount ? sound_cards[row].name : sound_cards[0].name;
}

int32_t FindSoundCard() {
  for (int32_t row = 0; row < kSoundCardCount; ++row)
    if (sound_cards[row].device_id == sound_device_id) return row;
  return 0;
}

int32_t GetSoundCard(int32_t* row, int32_t* port, int32_t* dma, int32_t* irq) {
  int32_t found = -1;
  for (int32_t r = 0; r < kSoundCardCount && found < 0; ++r)
    if (sound_cards[r].device_id == sound_device_id) found = r;
  // An unknown device id is reset to kNoSoundCard, and row 0 is reported.
  if (found < 0) {
    found = 0;
    sound_device_id = kNoSoundCard;
  }
  *row = found;
  // With no card, port, dma and irq are not written, so the caller's values stay.
  if (sound_device_id == kNoSoundCard) return 0;
  *port = driver_settings.port;
  *dma = driver_settings.dma;
  *irq = driver_settings.irq;
  return 1;
}

void SetSoundCard(int32_t row, int32_t port, int32_t dma, int32_t irq) {
  if (row < 0 || row >= kSoundCardCount) row = 0;
  sound_device_id = sound_cards[row].device_id;
  // Row 0 sets only the id; the previous port, DMA and IRQ stay in driver_settings.
  if (row == 0) return;
  driver_settings.port = port;
  driver_settings.dma = dma;
  driver_settings.irq = irq;
}

void GetSoundCardLists(const int16_t** ports, const int16_t** dmas, const int16_t** irqs) {
  // An unmatched device gives row 0, whose lists are all null.
  const SoundCard& card = sound_cards[FindSoundCard()];
  *ports = card.ports;
  *dmas = card.dmas;
  *irqs = card.irqs;
}

void UpdateSoundCardLines() {
  // Fills setup_strings[2] to [5] with the card name and its port, DMA and IRQ lines. The port is
  // printed in hex, so 0x220 shows as "Port: 220". With no card, the lists are cleared and every
  // setting line shows its not-available text.
  char lines[4][64];
  if (GetSoundCard(&sound_card, &card_port, &card_dma, &card_irq)) {
    GetSoundCardLists(&card_ports, &card_dmas, &card_irqs);
    std::snprintf(lines[0], sizeof lines[0], "%s", SoundCardName(sound_card));
    if (card_ports != nullptr) std::snprintf(lines[1], sizeof lines[1], "Port: %x", unsigned(card_port));
    else std::snprintf(lines[1], sizeof lines[1], "%s", setup_texts[kTextPortNA]);
    if (card_dmas != nullptr) std::snprintf(lines[2], sizeof lines[2], "DMA: %d", card_dma);
    else std::snprintf(lines[2], sizeof lines[2], "%s", setup_texts[kTextDmaNA]);
    if (card_irqs != nullptr) std::snprintf(lines[3], sizeof lines[3], "IRQ: %d", card_irq);
    else std::snprintf(lines[3], sizeof lines[3], "%s", setup_texts[kTextIrqNA]);
  } else {
    card_ports = card_dmas = card_irqs = nullptr;
    std::snprintf(lines[0], sizeof lines[0], "%s", SoundCardName(sound_card));
    std::snprintf(lines[1], sizeof lines[1], "%s", setup_texts[kTextPortNA]);
    std::snprintf(lines[2], sizeof lines[2], "%s", setup_texts[kTextDmaNA]);
    std::snprintf(lines[3], sizeof lines[3], "%s", setup_texts[kTextIrqNA]);
  }
  for (int32_t i = 0; i < 4; ++i) ChangeTextString(setup_strings[2 + i], lines[i]);
}

int32_t TryDetectCard(int32_t row) {
  // The kit calls report success with 0. Once the probe has started it is stopped on every path,
  // and only a full success records the row's device id.
  if (KitDetectStart() != 0) return 0;
  if (KitDetectFindHardware(sound_cards[row].device_id, &driver_settings) != 0 ||
      KitDetectGetSettings(&driver_settings) != 0) {
    KitDetectStop();
    return 0;
  }
  sound_device_id = sound_cards[row].device_id;
  KitDetectStop();
  return 1;
}

int32_t DetectSoundCard() {
  // The id is cleared first, so finding nothing leaves no card; the first row that answers wins.
  sound_device_id = kNoSoundCard;
  for (const int32_t* row = sound_card_detect_order; *row != -1; ++row)
    if (TryDetectCard(*row)) return 1;
  return 0;
}

void LoadSetupSampleSet(const void* const* list, int32_t count) {
  // The previous set is always freed, so a null list or a zero count leaves an empty set.
  FreeSampleSet();
  if (list == nullptr || count == 0) return;
  // A negative count marks the entries as PassImage records for the pass loader; a positive count
  // passes no loader.
  const int32_t n = count < 0 ? -count : count;
  if (n <= 0) return;
  // calloc leaves every slot null until it is filled, and StartSetupSample checks each slot for
  // null.
  sample_table = static_cast<SampleRecord**>(std::calloc(size_t(n), sizeof(SampleRecord*)));
  if (sample_table == nullptr) return;
  sample_table_count = n;
  const SampleLoader pass = [](const void* entry, int32_t* size) -> const uint8_t* {
    const PassImage* image = static_cast<const PassImage*>(entry);
    *size = image->size;
    return image->data;
  };
  for (int32_t j = 0; j < n; ++j) sample_table[j] = LoadSampleFile(list[j], count < 0 ? pass : nullptr);
}

// Registers level sample images (data, size pairs) as the sample set.
void LoadSetupSampleImages(const uint8_t* const* data, const int32_t* sizes, int32_t count) {
  // At least one element is allocated, so a zero count still reaches LoadSetupSampleSet and
  // empties the set. Both arrays are freed on return, so they live only through that call. If
  // either allocation fails, the current set is left as it was.
  PassImage* images = static_cast<PassImage*>(std::calloc(size_t(count > 0 ? count : 1), sizeof(PassImage)));
  const void** list = static_cast<const void**>(std::calloc(size_t(count > 0 ? count : 1), sizeof(void*)));
  if (images != nullptr && list != nullptr) {
    for (int32_t j = 0; j < count; ++j) {
      images[j] = PassImage{data[j], sizes[j]};
      list[j] = &images[j];
    }
    LoadSetupSampleSet(list, -count);
  }
  std::free(images);
  std::free(list);
}

int32_t StartSetupSample(int32_t n, uint32_t volume) {
  // Returns -1 for a bad index or an entry that did not load. The request is a copy with the given
  // volume, no looping and no end callback, played on test_handle.
  if (n < 0 || n >= sample_table_count || sample_table == nullptr || sample_table[n] == nullptr) return -1;
  KitSampleRequest request = sample_table[n]->request;
  request.volume = volume;
  request.loops = 0;
  request.end_callback = nullptr;
  const int32_t voice = KitStartSample(test_handle, &request);
  sample_table[n]->voice = voice;
  return voice;
}

void StopSetupSamples() {
  for (int32_t v = 0; v < kKitVoices; ++v) KitStopSample(test_handle, v);
}

int32_t PlayTestSample(int32_t n) {
  // The driver runs only for this test, with the current driver settings but the test rate, the
  // test buffer size and the current device id.
  if (KitDigitalStart() != 0) return 0;
  KitDriverSettings settings = driver_settings;
  settings.sample_rate = kTestRate;
  settings.buffer_size = kTestBuffer;
  settings.device_id = sound_device_id;
  // On failure the digital layer is stopped again and the result is 0. Once the driver has
  // started, the result is 1 even if the sample does not play.
  if (KitDriverStart(&settings, &test_handle) != 0) {
    KitDigitalStop();
    test_handle = -1;
    return 0;
  }
  const int32_t event = TimerAddEvent(120, settings.service);
  const int32_t voice = StartSetupSample(n, kFullVolume);
  if (voice >= 0) {
    // The kit reports the end; wrong settings could keep it from ever
    // doing so, so the wait ends a few seconds past the sample's length.
    const KitSampleRequest& r = sample_table[n]->request;
    const int64_t frame_bytes = int64_t(r.channels) * (r.format == kKitFormatUnsigned8 ? 1 : 2);
    const int64_t frames = frame_bytes > 0 ? r.length / frame_bytes : 0;
    // For example, 16-bit mono, 44100 bytes at 22050 Hz gives 22050 frames, 60 ticks and a limit
    // of 240 ticks.
    const int64_t length_ticks = r.rate > 0 ? frames * 60 / r.rate : 0;
    const int64_t limit = length_ticks + kTestGraceTicks;
    const int32_t start = tick_count;
    while (!KitSampleDone(test_handle, voice) && int64_t(tick_count - start) < limit) MachineIdle();
    KitStopSample(test_handle, voice);
  }
  // Teardown runs in the reverse order of setup: the timer event, then the driver, then the
  // digital layer.
  if (event >= 0) TimerRemoveEvent(event);
  KitDriverStop(test_handle);
  KitDigitalStop();
  test_handle = -1;
  return 1;
}
