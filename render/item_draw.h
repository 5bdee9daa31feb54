// Item, effect and player-model drawing: the shared draw routines.
//
// An articulated model is a list of meshes joined by a bone list; between two
// key frames every transform is applied on the matrix stack (first key frame)
// and on the blend stack (second), and each mesh is drawn from the blend.
#pragma once
#include <cstdint>

struct Item;

// Object of the gun flash's mesh.
constexpr int32_t kGunFlashObject = 166;
// Animations of the player's hit reactions, from behind, the left, ahead and
// the right.
constexpr int16_t kHitReactionAnims[4] = {125, 127, 126, 128};

void DrawItemModel(Item* item);
void DrawItemAsSprite(Item* item);
void DrawNothing(Item* item);
// Lights the item's meshes: a fixed shade, or the room's lights at the centre
// of the key frame's box.
void LightItemModel(Item* item, const int16_t* frame);

// The player character with its fixed bone hierarchy, torso and head turns.
void DrawPlayerModel(Item* item);
void DrawPlayerModelBlended(Item* item, const int16_t* frame1, const int16_t* frame2, int32_t numerator,
                            int32_t denominator);
// One gun flash of `weapon` under the current hand matrix.
void DrawMuzzleFlash(int32_t weapon);
