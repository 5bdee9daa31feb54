// Stand-ins for the player record's saved form, the
// creatures' AI fields and the screen routines that savegames,
// the statistics screen and the end sequence call, until their modules are
// built. Each records what it was asked.
#include "kernel/little_endian.h"
#include "stubs/savegame_services_stub.h"

#include <cstring>

#include "objects/creature_slots.h"
#include "objects/player.h"
#include "render/display.h"
#include "render/frame_present.h"
#include "render/screen.h"

SavegameServicesStubRecord savegame_stub;
void SavegameServicesStubReset() { savegame_stub = SavegameServicesStubRecord{}; }

void GivePlayerStartKit(int32_t level) { savegame_stub.start_kits.push_back(level); }


// Only the fields the record has so far, at their stored offsets; the rest
// of the 236 bytes are zeros.
void PackPlayerRecord(uint8_t* out) {
  std::memset(out, 0, kPlayerRecordSavedSize);
  StoreU16(out + 0, player.item_number);
  StoreU16(out + 2, player.hands);
  StoreU16(out + 4, player.weapon);
  StoreU16(out + 14, player.hit_frame);
  StoreU16(out + 16, player.hit_direction);
  StoreU16(out + 22, player.death_timer);
  StoreU16(out + 24, player.flow_strength);
  StoreU16(out + 26, player.impact_frames);
  StoreU16(out + 100, player.aim_yaw);
  StoreU16(out + 102, player.aim_pitch);
  StoreU32(out + 152, player.pistol_ammo.shots);
  StoreU32(out + 164, player.magnum_ammo.shots);
  StoreU32(out + 176, player.uzi_ammo.shots);
  StoreU32(out + 188, player.shotgun_ammo.shots);
}
void UnpackPlayerRecord(const uint8_t* in) {
  player.item_number = LoadI16(in + 0);
  player.hands = LoadI16(in + 2);
  player.weapon = LoadI16(in + 4);
  player.hit_frame = LoadI16(in + 14);
  player.hit_direction = LoadI16(in + 16);
  player.death_timer = LoadI16(in + 22);
  player.flow_strength = LoadI16(in + 24);
  player.impact_frames = LoadI16(in + 26);
  player.aim_yaw = LoadI16(in + 100);
  player.aim_pitch = LoadI16(in + 102);
  player.pistol_ammo.shots = LoadI32(in + 152);
  player.magnum_ammo.shots = LoadI32(in + 164);
  player.uzi_ammo.shots = LoadI32(in + 176);
  player.shotgun_ammo.shots = LoadI32(in + 188);
}

int32_t GetCreatureSaveFields(int16_t item_number, CreatureSaveFields* out) {
  for (const auto& c : savegame_stub.creatures) {
    if (c.item != item_number) continue;
    *out = CreatureSaveFields{c.fields[0], c.fields[1], c.fields[2], c.fields[3], c.attitude};
    return 1;
  }
  return 0;
}

void S_PresentFrame() {
  savegame_stub.calls.push_back("S_PresentFrame");
  if (savegame_stub.on_present) savegame_stub.on_present();
}
