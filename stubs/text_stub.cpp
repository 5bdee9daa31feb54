// Stand-ins for the text routines that flash and remove strings, until the
// text module is built; each records what it was asked.
#include "stubs/text_stub.h"

#include "frontend/text.h"

TextStubRecord text_stub;
void TextStubReset() { text_stub = TextStubRecord{}; }

void FlashTextString(TextSlot* slot, int32_t on, int32_t rate) { text_stub.flashes.push_back({slot, on, rate}); }

int32_t RemoveTextString(TextSlot* slot) {
  text_stub.removed.push_back(slot);
  return slot != nullptr;
}
