// What the stand-ins for the routines the player code calls in modules not
// built yet (the inventory's clear and take) were asked, for tests.
#pragma once
#include <cstdint>

struct Item;

struct PlayerServicesStubRecord {
  int32_t clear_inventory = 0;      // ClearInventory calls
  int32_t taken = 0;                // TakeInventoryItem calls
  int16_t last_taken = -1;
};
extern PlayerServicesStubRecord player_services_stub;
void PlayerServicesStubReset();
