// The player character: its record, its item and its set-up at level start,
// the per-frame update with its three dispatchers (land, underwater, surface)
// and the two per-state routine tables the dispatchers call.
#pragma once
#include <cstdint>

#include "kernel/world/player_record.h"
#include "objects/creature_slots.h"

struct Item;
struct Pose;
struct CollisionProbe;

// Initialise routine of object 0: binds the player to this item.
void InitPlayerItem(int16_t item_number);
// Sets the player up for the level after its item was prepared.
void SetUpPlayer();
// The inventory and weapons from the start kit of `level` (21: a loaded game).
void GivePlayerStartKit(int32_t level);
// The body meshes for the start kit of `level`: outfit, holsters, gun on the back.
void SetBodyMeshes(int32_t level);
// A weapon or medipack used from the inventory (object id).
void UsePlayerItem(int16_t object_id);
// Mesh `slot` of a loaded object's model; null when the level lacks it.
int16_t* PlayerModelMesh(int32_t object, int32_t slot);
// Object 5's meshes into every body slot, when object 5 is loaded.
void RestoreBodyMeshes();

// Program-start values of the record, the player's item and the slide heading.
void PlayerToProgramStart();

// Once per logic frame: water state, air, the death timer, then the
// dispatcher of the water state.
void UpdatePlayer();
// The player's own animation step (state changes, end and frame commands,
// speeds, the move along move_angle).
void AdvancePlayerAnimation(Item* item);

// Routines of the extra-animation body and the mirror twin.
void AnimatedBodyControl(int16_t item_number);
void InitMirrorTwin(int16_t item_number);
void MirrorTwinControl(int16_t item_number);
void DrawMirrorTwin(Item* item);

// The 236 bytes a savegame keeps of the player record, body mesh pointers
// as byte offsets from mesh_data and arm frame bases as byte offsets from
// frame_words (-1 for none); and the reverse, which rebuilds those pointers.
constexpr int32_t kPlayerRecordSavedSize = 236;
void PackPlayerRecord(uint8_t* out);
void UnpackPlayerRecord(const uint8_t* in);

// ---- The per-state routine tables, indexed by PlayerState ----
// The control routine runs before the animation step (input, goal state,
// turning, camera hints); the collision routine after it (probes the world
// and settles position, landing, falling and grabbing). Both take the
// player's item and the frame's probe.
using PlayerRoutine = void (*)(Item* item, CollisionProbe* probe);
extern const PlayerRoutine player_control_routines[kPlayerStateCount];
extern const PlayerRoutine player_collision_routines[kPlayerStateCount];
