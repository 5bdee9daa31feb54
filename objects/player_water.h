// The player underwater and at the water surface: the per-state routines
// that the two water dispatchers call, and the pull of a water current.
#pragma once

#include <cstdint>

struct Item;
struct CollisionProbe;

// The frame's probe: the dispatcher prepares it, the routines (and the
// water current) fill it in.
extern CollisionProbe player_probe;

// Moves the player along the water current of flow_lot by flow_strength.
void ApplyWaterFlow(Item* item);

// Underwater.
void PlayerTreadControl(Item* item, CollisionProbe* probe);
void PlayerSwimControl(Item* item, CollisionProbe* probe);
void PlayerGlideControl(Item* item, CollisionProbe* probe);
void PlayerDiveControl(Item* item, CollisionProbe* probe);
void PlayerUnderwaterDeathControl(Item* item, CollisionProbe* probe);
void PlayerSwimCollision(Item* item, CollisionProbe* probe);
void PlayerUnderwaterDeathCollision(Item* item, CollisionProbe* probe);

// At the surface.
void PlayerSurfaceTreadControl(Item* item, CollisionProbe* probe);
void PlayerSurfaceSwimControl(Item* item, CollisionProbe* probe);
void PlayerSurfaceBackControl(Item* item, CollisionProbe* probe);
void PlayerSurfaceLeftControl(Item* item, CollisionProbe* probe);
void PlayerSurfaceRightControl(Item* item, CollisionProbe* probe);
void PlayerSurfaceCollision(Item* item, CollisionProbe* probe);
// Onto the ledge in front when she treads or swims forward against it with
// action held and it lies in the band; 1 when she climbed out.
int32_t TryClimbOutOfWater(Item* item, CollisionProbe* probe);
