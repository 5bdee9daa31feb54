// What the stand-ins for the routines that savegames, the statistics screen
// and the end sequence call were asked, for tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SavegameServicesStubRecord {
  std::vector<int32_t> start_kits;         // GivePlayerStartKit levels
  std::vector<std::string> calls;          // display, fade and wait calls in order
  void (*on_present)() = nullptr;          // run inside S_PresentFrame
  // What GetCreatureSaveFields answers, by item number (none: no AI record).
  struct Creature { int16_t item; int16_t fields[4]; uint8_t attitude; };
  std::vector<Creature> creatures;
};
extern SavegameServicesStubRecord savegame_stub;
void SavegameServicesStubReset();
