// Stand-ins for the inventory contents,
// on-screen text and the screen routines that savegames,
// the statistics screen and the end sequence call, until their modules are
// built. Each records what it was asked.
#include "stubs/savegame_services_stub.h"

#include "frontend/inventory.h"
#include "frontend/text.h"
#include "render/display.h"
#include "render/frame_present.h"
#include "render/screen.h"

SavegameServicesStubRecord savegame_stub;
void SavegameServicesStubReset() { savegame_stub = SavegameServicesStubRecord{}; }

int32_t CountInventoryItem(int16_t object) {
  return object >= 0 && object < 191 ? savegame_stub.inventory[object] : 0;
}
void GiveInventoryItem(int16_t object) {
  savegame_stub.given.push_back(object);
  if (object >= 0 && object < 191) ++savegame_stub.inventory[object];
}

namespace {
// Text slots stand in as plain storage; their contents are only recorded.
uint8_t text_slot_storage[32];
}  // namespace
TextSlot* AddTextString(int32_t, int32_t y, int32_t, const char* text) {
  savegame_stub.texts.push_back(std::to_string(y) + " " + text);
  return reinterpret_cast<TextSlot*>(&text_slot_storage[savegame_stub.texts.size() % 32]);
}
void CentreTextH(TextSlot*, int32_t) {}
void CentreTextV(TextSlot*, int32_t) {}
void DrawTextStrings() {}

void S_PresentFrame() {
  savegame_stub.calls.push_back("S_PresentFrame");
  if (savegame_stub.on_present) savegame_stub.on_present();
}
