// Pickups, switches, keyholes, puzzle holes and the artefacts.
#pragma once
#include <cstdint>

#include "render/geometry/maths_types.h"

struct Item;
struct CollisionProbe;

// Where the player stood when a keyhole or puzzle hole last refused her;
// the refusal sounds again only once she has moved.
extern Vector3 refusal_position;

// Frames of the player's animation at which an action takes effect.
constexpr int16_t kPickUpFrame = 3443;
constexpr int16_t kUnderwaterPickUpFrame = 2970;
constexpr int16_t kPuzzlePlacedFrame = 3372;
constexpr int16_t kGripReadyFrame = 2091;
// At most this many animation steps may bring the player into an action's
// state; level data without the transition leaves the action unstarted.
constexpr int32_t kMaxActionSteps = 32;

// Sets the goal `state` and advances the player's animation until she is in
// it (at most kMaxActionSteps), then sets the goal `back`; 1 when she got there.
int32_t StartPlayerAction(Item* player_item, int16_t state, int16_t back);

void CollectibleCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void ArtefactPickupCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void ArtefactCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void InitHiddenItem(int16_t item_number);
void LeverControl(int16_t item_number);
void LeverCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void UnderwaterLeverCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void LockCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void SocketCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);
void ReceptacleCollision(int16_t item_number, Item* player_item, CollisionProbe* probe);

// The floor triggers' tests of a switch, a keyhole and a pickup item: 1 when
// the condition holds this frame.
int32_t LeverTriggerTest(Item* item, int32_t timer);
int32_t LockTriggerTest(Item* item);
int32_t CollectibleTriggerTest(Item* item);

void PickupsToProgramStart();   // program-start values (refusal_position)
