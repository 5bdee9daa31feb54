// What the stand-ins for the routines the player code calls in modules not
// built yet (weapons, water states and currents, splash and sparkles, the
// inventory's clear and take) were asked, for tests.
#pragma once
#include <cstdint>

struct Item;

struct PlayerServicesStubRecord {
  int32_t update_weapons = 0;       // UpdateWeapons calls
  int32_t init_weapon_arms = 0;     // InitWeaponArms calls
  int32_t water_flow = 0;           // ApplyWaterFlow calls
  int32_t water_routines = 0;       // calls of the underwater and surface state routines
  int32_t clear_inventory = 0;      // ClearInventory calls
  int32_t taken = 0;                // TakeInventoryItem calls
  int16_t last_taken = -1;
};
extern PlayerServicesStubRecord player_services_stub;
void PlayerServicesStubReset();
