// Stand-ins for the inventory contents and the screen routines that savegames,
// the statistics screen and the end sequence call, until their modules are
// built. Each records what it was asked.
#include "stubs/savegame_services_stub.h"

#include "frontend/inventory.h"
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

