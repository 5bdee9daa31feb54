// The creatures: animals and monsters that find their way over the
// navigation boxes (creature_ai.h) while they hold an AI slot
// (creature_slots.h). Every routine is an ObjectType routine taking the
// item number.
#pragma once
#include <cstdint>

#include "kernel/world/collision_spheres.h"
#include "kernel/world/object_ids.h"
#include "objects/creature_ai.h"

struct Item;

// One frame of a creature's control routine: the item, its AI record (null
// without a slot), what it sees, and the turn, lean and head angle that the
// end of the frame applies.
struct CreatureFrame {
  int16_t number = -1;
  Item* item = nullptr;
  CreatureData* data = nullptr;
  CreatureView view;
  int16_t turn = 0;
  int16_t lean = 0;
  int16_t head = 0;
};

void InitLeaper(int16_t item_number);
void LeaperControl(int16_t item_number);
void RearingBruteControl(int16_t item_number);
void SmallFlyerControl(int16_t item_number);
void GiantControl(int16_t item_number);
void PouncerControl(int16_t item_number);
void SmallBiterLandControl(int16_t item_number);
void SmallBiterSwimControl(int16_t item_number);
void StalkerControl(int16_t item_number);
void AmphibianLandControl(int16_t item_number);
void AmphibianSwimControl(int16_t item_number);

// The state machines: one frame's decision of a live creature on its current
// state, from what it sees and its attitude (goal and required states,
// turn limit, lean, head, bites). The control routines run them after
// ChooseAttitude and SteerCreature.
void LeaperStates(CreatureFrame& f);
void RearingBruteStates(CreatureFrame& f);
void SmallFlyerStates(CreatureFrame& f);
void GiantStates(CreatureFrame& f);
void PouncerStates(CreatureFrame& f);
void SmallBiterLandStates(CreatureFrame& f);
void SmallBiterSwimStates(CreatureFrame& f);
void StalkerStates(CreatureFrame& f);
void AmphibianLandStates(CreatureFrame& f);
void AmphibianSwimStates(CreatureFrame& f);

// The giant's seize: the player is put into the creature's jaws (state 46).
void SeizePlayer(Item* creature);

// The bite points of the creatures (offset on one mesh).
extern const BitePoint kSmallFlyerBite;
extern const BitePoint kRearingBruteBite;
extern const BitePoint kAmphibianBite;
extern const BitePoint kPouncerBite;
extern const BitePoint kSmallBiterBite;
extern const BitePoint kLeaperBite;
extern const BitePoint kStalkerBite;

// Touch masks: one bit per mesh that counts for an attack.
constexpr uint32_t kLeaperTouch = 0x774f;
constexpr uint32_t kRearingBruteTouch = 0x2406c;
constexpr uint32_t kAmphibianStopTouch = 0x3fc;
constexpr uint32_t kPouncerTouch = 0xff7c00;
constexpr uint32_t kSmallBiterTouch = 0x300018f;
constexpr uint32_t kStalkerTouch = 0x380066;
constexpr uint32_t kGiantSeizeTouch = 0x3000;
