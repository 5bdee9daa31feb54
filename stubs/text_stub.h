// What the stand-ins for the text routines not built yet were asked.
#pragma once
#include <cstdint>
#include <vector>

struct TextSlot;

struct TextStubRecord {
  struct Flash { const TextSlot* slot; int32_t on, rate; };
  std::vector<Flash> flashes;                 // FlashTextString
  std::vector<const TextSlot*> removed;       // RemoveTextString
};
extern TextStubRecord text_stub;
void TextStubReset();
