// The installer's sound-card choice: the card table, the settings of an
// earlier setup or of the BLASTER variable, detection through the sound
// kit's detection system and a test sample played through the chosen card.
#pragma once
#include <cstdint>

constexpr int32_t kSoundCardCount = 14;
constexpr int32_t kNoSoundCard = -1;

struct SoundCard {
  const char* name;
  int32_t device_id;
  const int16_t* ports;   // each list ends with -1; null when the card has no such setting
  const int16_t* dmas;
  const int16_t* irqs;
};

extern const SoundCard sound_cards[kSoundCardCount];
extern const int32_t sound_card_detect_order[];

// The card shown in the menus and its current port, DMA and IRQ.
extern int32_t sound_card;
extern int32_t card_port, card_dma, card_irq;
extern const int16_t* card_ports;
extern const int16_t* card_dmas;
extern const int16_t* card_irqs;

// The sound step of the installer's platform start: reads the settings only.
int32_t InitSetupSound(int32_t flags);
int32_t ReadSetupSoundConfig(const char* name);
int32_t ReadBlasterVariable();
// Reads "A<hex port> I<irq> D<dma>" as far as it matches; values not read are 0.
void ParseBlasterValue(const char* text, int32_t* port, int32_t* irq, int32_t* dma);

const char* SoundCardName(int32_t row);
int32_t FindSoundCard();
int32_t GetSoundCard(int32_t* row, int32_t* port, int32_t* dma, int32_t* irq);
void SetSoundCard(int32_t row, int32_t port, int32_t dma, int32_t irq);
void GetSoundCardLists(const int16_t** ports, const int16_t** dmas, const int16_t** irqs);
void UpdateSoundCardLines();

int32_t DetectSoundCard();
int32_t TryDetectCard(int32_t row);
// Plays sample n through the chosen card and waits (bounded) for its end.
int32_t PlayTestSample(int32_t n);

// Sample routines of the installer: the set is registered without a
// running driver, and a sample starts without asking whether one runs.
void LoadSetupSampleSet(const void* const* list, int32_t count);
// The level's sample images (start and bytes to the end of the data block).
void LoadSetupSampleImages(const uint8_t* const* data, const int32_t* sizes, int32_t count);
int32_t StartSetupSample(int32_t n, uint32_t volume);
void StopSetupSamples();

void SetupSoundToProgramStart();   // program-start values
