// Stand-ins for the routines the player code calls in modules not built yet:
// the weapons and the underwater and surface states with the water current.
// Each records that it ran and does nothing more.
#include "stubs/player_services_stub.h"

#include "objects/player_water.h"
#include "objects/player_weapons.h"

PlayerServicesStubRecord player_services_stub;
void PlayerServicesStubReset() { player_services_stub = PlayerServicesStubRecord{}; }

void UpdateWeapons() { ++player_services_stub.update_weapons; }
void InitWeaponArms() { ++player_services_stub.init_weapon_arms; }

void ApplyWaterFlow(Item*) { ++player_services_stub.water_flow; }

namespace {
void water_routine(Item*, CollisionProbe*) { ++player_services_stub.water_routines; }
}  // namespace
void PlayerTreadControl(Item* i, CollisionProbe* p) { water_routine(i, p); }
void PlayerSwimControl(Item* i, CollisionProbe* p) { water_routine(i, p); }
void PlayerGlideControl(Item* i, CollisionProbe* p) { water_routine(i, p); }
void PlayerDiveControl(Item* i, CollisionProbe* p) { water_routine(i, p); }
void PlayerUnderwaterDeathControl(Item* i, CollisionProbe* p) { water_routine(i, p); }
void PlayerSwimCollision(Item* i, CollisionProbe* p) { water_routine(i, p); }
void PlayerUnderwaterDeathCollision(Item* i, CollisionProbe* p) { water_routine(i, p); }
void PlayerSurfaceTreadControl(Item* i, CollisionProbe* p) { water_routine(i, p); }
void PlayerSurfaceSwimControl(Item* i, CollisionProbe* p) { water_routine(i, p); }
void PlayerSurfaceBackControl(Item* i, CollisionProbe* p) { water_routine(i, p); }
void PlayerSurfaceLeftControl(Item* i, CollisionProbe* p) { water_routine(i, p); }
void PlayerSurfaceRightControl(Item* i, CollisionProbe* p) { water_routine(i, p); }
void PlayerSurfaceCollision(Item* i, CollisionProbe* p) { water_routine(i, p); }

