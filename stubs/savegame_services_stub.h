// What the stand-ins for the routines that savegames, the statistics screen
// and the end sequence call were asked, for tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SavegameServicesStubRecord {
  int32_t inventory[191] = {};             // CountInventoryItem answers; GiveInventoryItem adds
  std::vector<int16_t> given;              // GiveInventoryItem, in call order
  std::vector<std::string> calls;          // display, fade and wait calls in order
};
extern SavegameServicesStubRecord savegame_stub;
void SavegameServicesStubReset();
