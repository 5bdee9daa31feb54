// The steps every creature's control routine shares.
#include "objects/creature_frame.h"

#include "kernel/item_animation.h"
#include "kernel/items.h"
#include "kernel/level.h"
#include "kernel/object_types.h"
#include "objects/creature_ai.h"
#include "objects/creature_slots.h"
#include "objects/effect_objects.h"
#include "objects/player.h"

// Fills the frame for one item. An invisible creature needs UnpauseBaddie to succeed before it
// runs again, and it becomes active only then; f->data may still be null.
bool BeginCreatureFrame(int16_t number, CreatureFrame* f) {
  f->number = number;
  f->item = items && number >= 0 && number < kItemTableSize ? &items[number] : nullptr;
  if (!f->item) return false;
  if (GetItemStatus(*f->item) == kItemInvisible) {
    if (!UnpauseBaddie(number, 0)) return false;
    SetItemStatus(f->item, kItemActive);
  }
  f->data = CreatureOf(f->item);
  return true;
}

void ThinkCreature(CreatureFrame* f, int32_t violent, int16_t limit) {
  ObservePlayer(f->item, &f->view);
  // The head turns toward the player only while she is within ±90°.
  f->head = f->view.ahead ? f->view.bearing : 0;
  ChooseAttitude(f->item, &f->view, violent);
  // A limit of 0 falls back to the record's turn limit, or to 0 without a record, and with 0
  // SteerCreature returns 0.
  f->turn = SteerCreature(f->item, limit ? limit : (f->data ? f->data->turn_limit : 0));
}

void HurtPlayer(int32_t damage) {
  if (!player_item) return;
  player_item->hit_points = int16_t(player_item->hit_points - damage);
  // The hit bit is set on every call, even when damage is 0.
  player_item->status |= kStatusHit;
}

void BitePlayer(const Item* item, const BitePoint& point, int32_t damage) {
  SpawnAtBitePoint(item, &point, SpawnBlood);
  HurtPlayer(damage);
}

void StartItemAnimation(Item* item, int32_t anim) {
  // Animations the level does not hold leave the item as it was.
  if (!anim_records || anim < 0 || anim >= anim_count) return;
  item->anim = int16_t(anim);
  item->frame = anim_records[anim].first_frame;
}

// Turn and head are zeroed on every call; the animation starts only on first entering the state,
// so later frames let it play on.
void StartCreatureDeath(CreatureFrame* f, int16_t state, int32_t offset) {
  f->turn = 0;
  f->head = 0;
  if (f->item->current_state == state) return;
  StartItemAnimation(f->item, object_types[f->item->object].first_anim + offset);
  f->item->current_state = state;
}
