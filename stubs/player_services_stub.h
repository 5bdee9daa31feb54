// What the stand-ins for the routines the player code calls in modules not
// built yet (weapons, water states and currents) were asked, for tests.
#pragma once
#include <cstdint>

struct Item;

struct PlayerServicesStubRecord {
  int32_t update_weapons = 0;       // UpdateWeapons calls
  int32_t init_weapon_arms = 0;     // InitWeaponArms calls
  int32_t water_flow = 0;           // ApplyWaterFlow calls
  int32_t water_routines = 0;       // calls of the underwater and surface state routines
};
extern PlayerServicesStubRecord player_services_stub;
void PlayerServicesStubReset();
