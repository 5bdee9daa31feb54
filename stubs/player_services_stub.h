// What the stand-ins for the routines the player code calls in modules not
// built yet (splash and sparkles, the
// inventory's clear and take, the path-search nodes) were asked, for tests.
#pragma once
#include <cstdint>

struct Item;

struct PlayerServicesStubRecord {
  int32_t splashes = 0;             // SpawnSplash calls
  const Item* last_splash = nullptr;
  int32_t sparkles = 0;             // SpawnSparkles calls
  uint32_t last_sparkle_mask = 0;
  int32_t clear_inventory = 0;      // ClearInventory calls
  int32_t taken = 0;                // TakeInventoryItem calls
  int16_t last_taken = -1;
  int32_t lots = 0;                 // AllocateLot calls
};
extern PlayerServicesStubRecord player_services_stub;
void PlayerServicesStubReset();
