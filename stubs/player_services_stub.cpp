// Stand-ins for the routines the player code calls in modules not built yet:
// the inventory's clear and take (which act on the counts of the savegame
// stand-ins' inventory). Each records that it ran and does nothing more.
#include "stubs/player_services_stub.h"

#include "frontend/inventory.h"
#include "stubs/savegame_services_stub.h"

PlayerServicesStubRecord player_services_stub;
void PlayerServicesStubReset() { player_services_stub = PlayerServicesStubRecord{}; }


void ClearInventory() {
  ++player_services_stub.clear_inventory;
  for (int32_t& count : savegame_stub.inventory) count = 0;
}
int32_t TakeInventoryItem(int16_t object) {
  ++player_services_stub.taken;
  player_services_stub.last_taken = object;
  if (object < 0 || object >= 191 || savegame_stub.inventory[object] <= 0) return 0;
  --savegame_stub.inventory[object];
  return 1;
}
