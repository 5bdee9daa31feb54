// The creatures: one control routine per kind, each a state machine over
// the animation states of its model, run once per logic frame while the
// item is active.
#include "objects/creatures.h"

#include <algorithm>

#include "kernel/world/camera.h"
#include "kernel/world/floor_data.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/random.h"
#include "kernel/world/sectors.h"
#include "objects/creature_ai.h"
#include "objects/creature_frame.h"
#include "objects/effect_objects.h"
#include "objects/player.h"

// Drives each creature kind once per logic frame through the creature_frame helpers. begin secures
// an AI slot for a paused item. think observes the player, picks an attitude and steers. A
// per-kind state function then sets goal_state and required_state from the current animation
// state, and finish applies lean, head turn and movement. required_state carries a follow-up
// through hub states such as stop or crouch, and most attack states test it so one attack hurts
// once; amphibious kinds switch between land and swim objects as water appears or vanishes.
const BitePoint kSmallFlyerBite{0, 16, 45, 4};
const BitePoint kRearingBruteBite{0, 96, 335, 14};
const BitePoint kAmphibianBite{5, -21, 467, 9};
const BitePoint kPouncerBite{0, 66, 318, 22};
const BitePoint kSmallBiterBite{0, -11, 108, 3};
const BitePoint kLeaperBite{0, -14, 174, 6};
const BitePoint kStalkerBite{-2, -10, 132, 21};

namespace {

// The level in which a drowned small biter stays afloat.
constexpr int32_t kFloatingBiterLevel = 8;
// Squares of distances, compared with view.distance_sq so no root is taken; a player 1200 away
// gives 1440000, inside kSq1536 (2359296) but outside kSq1024 (1048576).
constexpr int64_t kSq345 = 119025, kSq341 = 116281, kSq435 = 189225, kSq600 = 360000, kSq680 = 462400, kSq768 = 589824,
                  kSq1024 = 1048576, kSq1086 = 1179648, kSq1500 = 2250000, kSq1536 = 2359296, kSq2048 = 4194304,
                  kSq3072 = 9437184, kSq4096 = 16777216, kSq5120 = 26214400;

}   // namespace

namespace creature_frame {

// Null for a missing item table or an out-of-range number.
Item* item_at(int16_t n) {
  if (!items || n < 0 || n >= kItemTableSize) return nullptr;
  return &items[n];
}

// A paused creature asks for a slot; false when it stays without one (or the
// item does not exist).
bool begin(int16_t number, CreatureFrame* f) {
  f->number = number;
  f->item = item_at(number);
  if (!f->item) return false;
  // An invisible item is paused: it asks for a slot without force and becomes active only when
  // granted one. f->data is read afterwards, so it sees a slot just granted; it can be null when
  // CreatureOf finds no record, and the helpers below check for that.
  if (GetItemStatus(*f->item) == kItemInvisible) {
    if (!UnpauseBaddie(number, 0)) return false;
    SetItemStatus(f->item, kItemActive);
  }
  f->data = CreatureOf(f->item);
  return true;
}

// Observe, choose the attitude and steer (with `limit`, or the record's
// turn limit when it is 0).
void think(CreatureFrame* f, int32_t violent, int16_t limit) {
  ObservePlayer(f->item, &f->view);
  // The head aims at the player's bearing only while the player is ahead, otherwise straight.
  f->head = f->view.ahead ? f->view.bearing : 0;
  ChooseAttitude(f->item, &f->view, violent);
  // A limit of 0 falls back to the record's turn_limit, which set_turn_limit in the state
  // functions changes after steering, so it takes effect next frame; with no record the limit is
  // 0.
  f->turn = SteerCreature(f->item, limit ? limit : (f->data ? f->data->turn_limit : 0));
}

void finish(CreatureFrame* f) {
  // Lean and head are applied before MoveCreature moves the item by the frame's turn and lean.
  LeanCreature(f->item, f->lean);
  TurnCreatureHead(f->item, f->head);
  MoveCreature(f->number, f->turn, f->lean);
}

uint8_t attitude(const CreatureFrame& f) { return f.data ? f.data->attitude : uint8_t(kAttitudeWander); }
void set_turn_limit(CreatureFrame* f, int16_t limit) {
  if (f->data) f->data->turn_limit = limit;
}
bool touching(const Item& item, uint32_t mask) { return (item.touch_bits & mask) != 0; }
// A missing player counts as dead.
bool player_dead() { return !player_item || player_item->hit_points <= 0; }

void hurt_player(int16_t damage) {
  if (!player_item) return;
  // No lower bound: 100 hit points less 10000 leaves -9900.
  player_item->hit_points = int16_t(player_item->hit_points - damage);
  player_item->status |= kStatusHit;
}
// Blood at the bite point, and the damage.
void bite(const Item* item, const BitePoint& point, int16_t damage) {
  SpawnAtBitePoint(item, &point, SpawnBlood);
  hurt_player(damage);
}

// Starts animation `anim` of the item at its first frame (an animation the
// level does not hold is left alone).
void start_anim(Item* item, int32_t anim) {
  // An out-of-range anim leaves anim and frame as they were.
  if (!anim_records || anim < 0 || anim >= anim_count) return;
  item->anim = int16_t(anim);
  item->frame = anim_records[anim].first_frame;
}
int32_t first_anim(int16_t object) { return object_types[object].first_anim; }

// The death animation: unless the creature is already in `state`, the
// animation first + offset and the current state `state`.
void die(CreatureFrame* f, int16_t state, int32_t offset) {
  f->turn = 0;
  f->head = 0;
  // turn and head are zeroed even when already dying, so a body neither steers nor looks around.
  if (f->item->current_state == state) return;
  start_anim(f->item, first_anim(f->item->object) + offset);
  f->item->current_state = state;
}

// Changes the item into another form of the same creature: its object, the
// other form's first animation and that animation's state as goal and
// current state.
void change_form(Item* item, int16_t object, int32_t anim_offset) {
  item->object = object;
  start_anim(item, first_anim(object) + anim_offset);
  // Goal and current state both take the new animation's state, so the state machine resumes
  // inside the new form.
  if (anim_records && item->anim >= 0 && item->anim < anim_count)
    item->current_state = item->goal_state = anim_records[item->anim].state;
}

int32_t water_surface(const Item& item) { return FindWaterSurface(item.pose.x, item.pose.y, item.pose.z, item.room); }

int32_t floor_height_at(Item* item) {
  int16_t room = item->room;
  // room is a local copy; any room FindSector moves to is dropped.
  const Sector* sector = FindSector(item->pose.x, item->pose.y, item->pose.z, &room);
  return GetHeight(sector, item->pose.x, item->pose.y, item->pose.z);
}

// A dead body that only animates: kept in the room that holds it, with its
// floor.
void animate_body(int16_t number, Item* item) {
  AdvanceItemAnimation(item);
  int16_t room = item->room;
  const Sector* sector = FindSector(item->pose.x, item->pose.y, item->pose.z, &room);
  item->floor = GetHeight(sector, item->pose.x, item->pose.y, item->pose.z);
  // The body follows the room FindSector resolved, so a sliding body changes room lists.
  if (room != item->room) RelinkItemToRoom(number, room);
}

// Inclusive at both ends: within(16384, 16384) is true.
bool within(int16_t angle, int32_t half) { return angle >= -half && angle <= half; }

}   // namespace creature_frame

using namespace creature_frame;

namespace {

// The frame of most creatures: observe, choose and steer, then the state
// machine while alive; once dead the death animation (the object's first
// plus the offset `death_offset` gives, drawn only on entering it) in
// `death_state`.
template <class DeathOffset>
void common_frame(int16_t number, int32_t violent, void (*states)(CreatureFrame&), int16_t death_state,
                  DeathOffset death_offset) {
  CreatureFrame f;
  if (!begin(number, &f)) return;
  if (f.item->hit_points > 0) {
    think(&f, violent);
    states(f);
  } else {
    // death_offset runs only on entering death_state, so a random offset is drawn once; later
    // frames pass 0, which die ignores as it returns early in that state.
    die(&f, death_state, f.item->current_state != death_state ? death_offset(*f.item) : 0);
  }
  finish(&f);
}

}   // namespace

// ---- Leaper ----

void InitLeaper(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item) return;
  // The start frame is set before PrepareCreature runs.
  item->frame = 96;
  PrepareCreature(item_number);
}

// The enumerators are compared with current_state and written to goal_state and required_state, so
// they are this model's animation state numbers.
void LeaperStates(CreatureFrame& f) {
  enum : int16_t {
    kStand = 1,
    kWalk = 2,
    kRun = 3,
    kStalk = 5,
    kLeap = 6,
    kHowl = 7,
    kRest = 8,
    kCrouch = 9,
    kDeath = 11,
    kBite = 12
  };
  Item* item = f.item;
  const CreatureView& v = f.view;
  const uint8_t mood = attitude(f);
  switch (item->current_state) {
    case kStand:
      // Stand is a hub: it forwards required_state, or walks when none is pending.
      item->goal_state = item->required_state ? item->required_state : int16_t(kWalk);
      break;
    case kWalk:
      set_turn_limit(&f, 364);
      // Any attitude but wander turns walking into stalking and drops a pending follow-up; while
      // wandering a random draw below 32 sends it to rest through stand.
      if (mood != kAttitudeWander) {
        item->goal_state = kStalk;
        item->required_state = 0;
      } else if (NextLogicRandom() < 32) {
        item->required_state = kRest;
        item->goal_state = kStand;
      }
      break;
    case kRun:
      set_turn_limit(&f, 910);
      // While running and leaping the lean mirrors the turn.
      f.lean = f.turn;
      if (v.ahead && v.distance_sq < kSq1536) {
        // Ahead and within 1536, it leaps when close or when facing lies within 16384 either way,
        // otherwise crouches and then stalks; at 1200 the 1440000 exceeds kSq1086, so facing
        // decides.
        if (v.distance_sq <= kSq1086 || within(v.facing, 16384)) {
          item->goal_state = kLeap;
          item->required_state = 0;
        } else {
          item->required_state = kStalk;
          item->goal_state = kCrouch;
        }
      } else if (mood == kAttitudeProwl && v.distance_sq < kSq3072) {
        // A prowler too far to leap still drops to stalking inside 3072.
        item->required_state = kStalk;
        item->goal_state = kCrouch;
      } else if (mood == kAttitudeWander) {
        item->goal_state = kCrouch;
      }
      break;
    case kStalk:
      set_turn_limit(&f, 364);
      if (mood == kAttitudeFlee) {
        item->goal_state = kRun;
      } else if (v.distance_sq < kSq345 && v.in_reach) {
        item->goal_state = kBite;
      } else if (v.distance_sq > kSq3072) {
        item->goal_state = kRun;
      } else if (mood == kAttitudeHunt) {
        // A hunter keeps stalking only while the player is ahead, within 1536 and facing outside
        // 16383 either way; otherwise it runs.
        if (!(v.ahead && v.distance_sq <= kSq1536 && !within(v.facing, 16383))) item->goal_state = kRun;
      } else if (NextLogicRandom() < 384) {
        item->required_state = kHowl;
        item->goal_state = kCrouch;
      } else if (mood == kAttitudeWander) {
        item->goal_state = kCrouch;
      }
      break;
    case kLeap:
      f.lean = f.turn;
      // required_state is 0 at the leap's start and set after the first hit, so one leap deals 50
      // once.
      if (!item->required_state && touching(*item, kLeaperTouch)) {
        bite(item, kLeaperBite, 50);
        item->required_state = kRun;
      }
      // The leap always heads back to running, hit or not.
      item->goal_state = kRun;
      break;
    case kRest:
      f.head = 0;
      // Rest ends when fleeing or when sharing the player's zone, both through stand with crouch
      // as the follow-up.
      if (mood == kAttitudeFlee || v.zone == v.player_zone) {
        item->required_state = kCrouch;
        item->goal_state = kStand;
      } else if (NextLogicRandom() < 32) {
        item->required_state = kWalk;
        item->goal_state = kStand;
      }
      break;
    case kCrouch:
      // Crouch is the other hub: a pending follow-up wins, then flee, a bite in range, prowl,
      // hunt, and finally stand.
      if (item->required_state) item->goal_state = item->required_state;
      else if (mood == kAttitudeFlee) item->goal_state = kRun;
      else if (v.distance_sq < kSq345 && v.in_reach) item->goal_state = kBite;
      else if (mood == kAttitudeProwl) item->goal_state = kStalk;
      else if (mood == kAttitudeHunt) item->goal_state = kRun;
      else item->goal_state = kStand;
      break;
    case kBite:
      // The standing bite deals 100 once and returns to crouch; unlike the leap it also needs the
      // player ahead.
      if (!item->required_state && touching(*item, kLeaperTouch) && v.ahead) {
        bite(item, kLeaperBite, 100);
        item->required_state = kCrouch;
      }
      break;
    default:
      break;
  }
}

void LeaperControl(int16_t item_number) {
  // Not violent; death state 11, with a death animation 20 plus a random step past the object's
  // first.
  common_frame(item_number, 0, LeaperStates, 11, [](const Item&) { return 20 + NextLogicRandom() / 11000; });
}

// ---- Small flyer ----

void SmallFlyerStates(CreatureFrame& f) {
  enum : int16_t { kStart = 1, kFly = 2, kAttack = 3, kFall = 4, kDeath = 5 };
  Item* item = f.item;
  switch (item->current_state) {
    case kStart:
      item->goal_state = kFly;
      break;
    case kFly:
      // Any touch bit starts an attack.
      if (item->touch_bits) item->goal_state = kAttack;
      break;
    case kAttack:
      if (item->touch_bits) {
        // No required_state guard: 2 damage and blood on every frame the contact lasts.
        bite(item, kSmallFlyerBite, 2);
      } else {
        item->goal_state = kFly;
        // Losing contact resets the attitude to wander until think chooses again.
        if (f.data) f.data->attitude = kAttitudeWander;
      }
      break;
    default:
      break;
  }
}

void SmallFlyerControl(int16_t item_number) {
  enum : int16_t { kStart = 1, kFly = 2, kAttack = 3, kFall = 4, kDeath = 5 };
  CreatureFrame f;
  if (!begin(item_number, &f)) return;
  Item* item = f.item;
  if (item->hit_points > 0) {
    // A fixed limit of 3640 instead of the record's turn_limit.
    think(&f, 0, 3640);
    SmallFlyerStates(f);
  } else {
    // Dead: while pose.y is less than the floor height it holds the fall state with no speed and
    // the falling flag; once there it is put on the floor in the death state.
    if (item->pose.y < item->floor) {
      item->goal_state = kFall;
      item->speed = 0;
      item->status |= kStatusFalling;
    } else {
      item->goal_state = kDeath;
      item->pose.y = item->floor;
      item->status &= uint16_t(~kStatusFalling);
    }
    f.turn = 0;
  }
  // No finish call, so the flyer never leans or turns its head.
  MoveCreature(item_number, f.turn, 0);
}

// ---- Rearing brute ----

// Its animation states, shared by its decisions and its control routine.
namespace rearing_brute {
enum : int16_t {
  kWalk = 0,
  kStop = 1,
  kStand = 2,
  kRun = 3,
  kRear = 4,
  kRoar = 5,
  kAttack = 6,
  kSwipe = 7,
  kEat = 8,
  kDeath = 9
};
}   // namespace rearing_brute

void RearingBruteStates(CreatureFrame& f) {
  using namespace rearing_brute;
  Item* item = f.item;
  int16_t no_record = 0;   // without a record there is nothing to remember
  // flags aliases the record's flag word, or a local when there is no record so writes are
  // dropped; the control routine makes the same alias.
  int16_t& flags = f.data ? f.data->flags : no_record;
  const CreatureView& v = f.view;
  const uint8_t mood = attitude(f);
  const bool dead_player = player_dead();
  // Once hit, flags is 1, and nothing in the living branch clears it, so a hurt brute rears from
  // stand and settles from rear to stop.
  if (item->status & kStatusHit) flags = 1;
  switch (item->current_state) {
    case kWalk:
      set_turn_limit(&f, 364);
      // Over a dead player it stops, and stop then eats when in reach inside 768 or walks on.
      if (dead_player && touching(*item, kRearingBruteTouch) && v.ahead) {
        item->goal_state = kStop;
      } else if (mood != kAttitudeWander) {
        item->goal_state = kStop;
        if (mood == kAttitudeFlee) item->required_state = 0;
      } else if (NextLogicRandom() < 80) {
        item->required_state = kRoar;
        item->goal_state = kStop;
      }
      break;
    case kStop:
      if (dead_player) {
        item->goal_state = v.in_reach && v.distance_sq < kSq768 ? kEat : kWalk;
      } else if (item->required_state) {
        item->goal_state = item->required_state;
      } else {
        // With no follow-up, stop walks when wandering and runs otherwise.
        item->goal_state = mood == kAttitudeWander ? kWalk : kRun;
      }
      break;
    case kStand:
      if (flags) {
        item->required_state = 0;
        item->goal_state = kRear;
      } else if (v.ahead && touching(*item, kRearingBruteTouch)) {
        item->goal_state = kRear;
      } else if (mood == kAttitudeFlee) {
        item->goal_state = kRear;
        item->required_state = 0;
      } else if (mood == kAttitudeWander || NextLogicRandom() < 80) {
        item->required_state = kRoar;
        item->goal_state = kRear;
      } else if (v.distance_sq > kSq2048 || NextLogicRandom() < 1536) {
        // Beyond 2048 or on a random draw it rears and then stops; otherwise it stays standing.
        item->required_state = kStop;
        item->goal_state = kRear;
      }
      break;
    case kRun:
      set_turn_limit(&f, 910);
      // Contact while running costs 3 on every frame.
      if (touching(*item, kRearingBruteTouch)) hurt_player(3);
      if (mood == kAttitudeWander || dead_player) {
        item->goal_state = kStop;
      } else if (v.ahead && !item->required_state) {
        // With no follow-up pending and the player ahead, an unhurt brute inside 2048 may rear
        // through stop, and inside 1024 it attacks.
        if (!flags && v.distance_sq < kSq2048 && NextLogicRandom() < 768) {
          item->required_state = kRear;
          item->goal_state = kStop;
        } else if (v.distance_sq < kSq1024) {
          item->goal_state = kAttack;
        }
      }
      break;
    case kRear:
      if (flags) {
        item->required_state = 0;
        item->goal_state = kStop;
      } else if (item->required_state) {
        item->goal_state = item->required_state;
      } else if (mood == kAttitudeWander || mood == kAttitudeFlee) {
        item->goal_state = kStop;
      } else if (v.in_reach && v.distance_sq < kSq600) {
        // Rear swipes only when in reach inside 600, otherwise stands.
        item->goal_state = kSwipe;
      } else {
        item->goal_state = kStand;
      }
      break;
    case kAttack:
      if (!item->required_state && touching(*item, kRearingBruteTouch)) {
        bite(item, kRearingBruteBite, 200);
        item->required_state = kStop;
      }
      break;
    case kSwipe:
      if (!item->required_state && touching(*item, kRearingBruteTouch)) {
        // The swipe deals 400 without blood and returns to rear.
        hurt_player(400);
        item->required_state = kRear;
      }
      break;
    default:
      break;
  }
}

void RearingBruteControl(int16_t item_number) {
  using namespace rearing_brute;
  CreatureFrame f;
  if (!begin(item_number, &f)) return;
  Item* item = f.item;
  int16_t no_record = 0;   // without a record there is nothing to remember
  int16_t& flags = f.data ? f.data->flags : no_record;
  if (item->hit_points > 0) {
    think(&f, 1);
    RearingBruteStates(f);
  } else {
    // Even dying it steers with a limit of 182, while the cases below walk it through stop or rear
    // into death.
    f.turn = SteerCreature(item, 182);
    switch (item->current_state) {
      case kWalk:
      case kRun:
        item->goal_state = kStop;
        break;
      case kStop:
        // flags now records the posture it died from: 0 from stop, 1 from rear.
        flags = 0;
        item->goal_state = kDeath;
        break;
      case kRear:
        flags = 1;
        item->goal_state = kDeath;
        break;
      case kStand:
        item->goal_state = kRear;
        break;
      case kDeath:
        // It falls on the player when it died rearing.
        if (flags && touching(*item, kRearingBruteTouch)) {
          // The fall deals 200 once, as flags is cleared after the hit.
          hurt_player(200);
          flags = 0;
        }
        break;
      default:
        break;
    }
    f.head = 0;
  }
  finish(&f);
}

// ---- Pouncer ----

void PouncerStates(CreatureFrame& f) {
  enum : int16_t { kStop = 1, kWalk = 2, kRun = 3, kLunge = 4, kDeath = 5, kRoar = 6, kRunBite = 7, kBite = 8 };
  Item* item = f.item;
  const CreatureView& v = f.view;
  const uint8_t mood = attitude(f);
  // Sampled once before the switch and used by every case.
  const bool touch = touching(*item, kPouncerTouch);
  switch (item->current_state) {
    case kStop:
      // Priority: a pending follow-up, touch, a bite inside 680, a lunge inside 1536, run when not
      // wandering, else walk.
      if (item->required_state) item->goal_state = item->required_state;
      else if (touch) item->goal_state = kBite;
      else if (v.in_reach && v.distance_sq < kSq680) item->goal_state = kBite;
      else if (v.in_reach && v.distance_sq < kSq1536) item->goal_state = kLunge;
      else if (mood != kAttitudeWander) item->goal_state = kRun;
      else item->goal_state = kWalk;
      break;
    case kWalk:
      set_turn_limit(&f, 182);
      if (mood != kAttitudeWander) {
        item->goal_state = kStop;
      } else if (v.ahead && NextLogicRandom() < 256) {
        item->required_state = kRoar;
        item->goal_state = kStop;
      }
      break;
    case kRun:
      set_turn_limit(&f, 728);
      if (touch) {
        item->goal_state = kStop;
      } else if (v.in_reach && v.distance_sq < kSq1536) {
        // Decided only while the goal is still run, so a choice of run-bite or stop holds on later
        // frames; draws above 8191 give the running bite.
        if (item->goal_state == kRun) item->goal_state = NextLogicRandom() > 8191 ? kRunBite : kStop;
      } else if (v.ahead && mood != kAttitudeFlee && NextLogicRandom() < 256) {
        item->required_state = kRoar;
        item->goal_state = kStop;
      } else if (mood == kAttitudeWander) {
        item->goal_state = kStop;
      }
      break;
    case kLunge:
    case kRunBite:
      if (!item->required_state && v.ahead && touch) {
        bite(item, kPouncerBite, 100);
        // The lunge settles to stop; the running bite goes on running.
        item->required_state = item->current_state == kLunge ? kStop : kRun;
      }
      break;
    case kBite:
      if (!item->required_state && touch) {
        bite(item, kPouncerBite, 100);
        item->required_state = kStop;
      }
      break;
    default:
      break;
  }
  const int16_t s = item->current_state;
  // Checked against current_state after the switch: lean follows turn in run, lunge, run-bite and
  // bite.
  if (s == kRun || s == kLunge || s == kRunBite || s == kBite) f.lean = f.turn;
}

void PouncerControl(int16_t item_number) {
  // Violent; death state 5, with a death animation 9 plus a random step past the object's first.
  common_frame(item_number, 1, PouncerStates, 5, [](const Item&) { return 9 + NextLogicRandom() / 16200; });
}

// ---- Stalkers ----

void StalkerStates(CreatureFrame& f) {
  enum : int16_t { kStop = 1, kWalk = 2, kRun = 3, kSwipe = 4, kDeath = 5, kRoar = 6, kBite = 7 };
  Item* item = f.item;
  const CreatureView& v = f.view;
  const uint8_t mood = attitude(f);
  const bool touch = touching(*item, kStalkerTouch);
  switch (item->current_state) {
    case kStop:
      // Stop's priority: follow-up, walk when wandering, bite on touch and swipe inside 1024 (both
      // need the player ahead), else run.
      if (item->required_state) item->goal_state = item->required_state;
      else if (mood == kAttitudeWander) item->goal_state = kWalk;
      else if (v.ahead && touch) item->goal_state = kBite;
      else if (v.ahead && v.distance_sq < kSq1024) item->goal_state = kSwipe;
      else item->goal_state = kRun;
      break;
    case kWalk:
      set_turn_limit(&f, 364);
      if (mood != kAttitudeWander) {
        item->goal_state = kStop;
      } else if (NextLogicRandom() < 128) {
        item->required_state = kRoar;
        item->goal_state = kStop;
      }
      break;
    case kRun:
      set_turn_limit(&f, 910);
      if (mood == kAttitudeWander) {
        item->goal_state = kStop;
      } else if (v.ahead && (v.distance_sq < kSq1024 || touch)) {
        // Close or touching with the player ahead it stops, and stop then picks bite or swipe.
        item->goal_state = kStop;
      } else if (mood != kAttitudeFlee && NextLogicRandom() < 128) {
        item->required_state = kRoar;
        item->goal_state = kStop;
      }
      break;
    case kSwipe:
      if (!item->required_state && touch) {
        // 150 without blood; the bite below deals 250 with blood.
        hurt_player(150);
        item->required_state = kStop;
      }
      break;
    case kBite:
      if (!item->required_state && touch) {
        bite(item, kStalkerBite, 250);
        item->required_state = kStop;
      }
      break;
    default:
      break;
  }
  if (item->current_state == kRun) f.lean = f.turn;
}

void StalkerControl(int16_t item_number) {
  // Stalker C's death animations start 4 past the first, the others' 7, plus a random step.
  common_frame(item_number, 1, StalkerStates, 5,
               [](const Item& item) { return (item.object == kObjStalkerC ? 4 : 7) + NextLogicRandom() / 16384; });
}

// ---- Small biter ----

void SmallBiterLandStates(CreatureFrame& f) {
  enum : int16_t { kStop = 1, kLeapBite = 2, kRun = 3, kBite = 4, kDeath = 5, kSniff = 6 };
  Item* item = f.item;
  const CreatureView& v = f.view;
  const uint8_t mood = attitude(f);
  const bool touch = touching(*item, kSmallBiterTouch);
  switch (item->current_state) {
    case kStop:
      // From stop it bites when in reach inside 341 and otherwise always runs.
      if (item->required_state) item->goal_state = item->required_state;
      else if (v.in_reach && v.distance_sq < kSq341) item->goal_state = kBite;
      else item->goal_state = kRun;
      break;
    case kLeapBite:
    case kBite:
      if (!item->required_state && v.ahead && touch) {
        bite(item, kSmallBiterBite, 20);
        // The leaping bite keeps running after its hit; the standing bite stops.
        item->required_state = item->current_state == kLeapBite ? kRun : kStop;
      }
      break;
    case kRun:
      if (v.ahead && touch) {
        item->goal_state = kStop;
      } else if (v.in_reach && v.distance_sq < kSq1536) {
        item->goal_state = kLeapBite;
      } else if (v.ahead && NextLogicRandom() < 256) {
        item->required_state = kSniff;
        item->goal_state = kStop;
      }
      break;
    case kSniff:
      // Sniffing ends on a random draw or once the attitude leaves wander.
      if (mood != kAttitudeWander || NextLogicRandom() < 256) item->goal_state = kStop;
      break;
    default:
      break;
  }
}

void SmallBiterLandControl(int16_t item_number) {
  enum : int16_t { kStop = 1, kLeapBite = 2, kRun = 3, kBite = 4, kDeath = 5, kSniff = 6 };
  CreatureFrame f;
  if (!begin(item_number, &f)) return;
  Item* item = f.item;
  if (item->hit_points > 0) {
    // Not violent, fixed limit 1092.
    think(&f, 0, 1092);
    SmallBiterLandStates(f);
  } else if (item->current_state != kDeath) {
    // The death animation 8 past the first starts on entering; once in kDeath die only zeroes turn
    // and head.
    die(&f, kDeath, 8);
  } else {
    die(&f, kDeath, 0);
  }
  LeanCreature(item, 0);
  TurnCreatureHead(item, f.head);
  // Alive or dead, water under the biter turns it into the swim form, placed at the surface.
  const int32_t surface = water_surface(*item);
  if (surface != kNoFloor) {
    change_form(item, kObjSmallBiterSwim);
    item->pose.y = surface;
  }
  MoveCreature(item_number, f.turn, 0);
}

void SmallBiterSwimStates(CreatureFrame& f) {
  enum : int16_t { kSwim = 1, kBite = 2, kDeath = 3 };
  Item* item = f.item;
  const CreatureView& v = f.view;
  const bool touch = touching(*item, kSmallBiterTouch);
  switch (item->current_state) {
    case kSwim:
      if (v.ahead && touch) item->goal_state = kBite;
      break;
    case kBite:
      if (!item->required_state && v.ahead && touch) {
        bite(item, kSmallBiterBite, 20);
        item->required_state = kSwim;
      }
      // goal_state is cleared on every frame in the bite state, hit or not.
      item->goal_state = 0;
      break;
    default:
      break;
  }
}

void SmallBiterSwimControl(int16_t item_number) {
  enum : int16_t { kSwim = 1, kBite = 2, kDeath = 3 };
  CreatureFrame f;
  if (!begin(item_number, &f)) return;
  Item* item = f.item;
  if (item->hit_points <= 0) {
    int32_t surface = water_surface(*item);
    // A dead biter out of water becomes the land form with the death animation 8 past the first
    // and state 5, the land death state, set on the floor; the frame ends without MoveCreature.
    if (surface == kNoFloor) {
      change_form(item, kObjSmallBiterLand, 8);
      item->current_state = item->goal_state = 5;
      item->pose.y = item->floor;
      return;
    }
    // The swim death animation, 2 past the first, starts once.
    if (item->current_state != kDeath) {
      start_anim(item, first_anim(kObjSmallBiterSwim) + 2);
      item->current_state = kDeath;
    }
    TurnCreatureHead(item, 0);
    AdvanceItemAnimation(item);
    // When its animation deactivates the item, it stops colliding and gets kNoHitPoints; in
    // kFloatingBiterLevel it is reactivated, elsewhere its slot is freed and the item deactivated.
    if (GetItemStatus(*item) == kItemDeactivated) {
      item->status &= uint16_t(~kStatusCollidable);
      item->hit_points = kNoHitPoints;
      if (active_level == kFloatingBiterLevel) {
        SetItemStatus(item, kItemActive);
      } else {
        ReleaseCreatureSlot(item_number);
        DeactivateItem(item_number);
      }
    }
    return;
  }
  // Alive: violent, fixed limit 546.
  think(&f, 1, 546);
  SmallBiterSwimStates(f);
  TurnCreatureHead(item, f.head);
  const int32_t surface = water_surface(*item);
  // Leaving water switches to the land form but keeps the pose.
  if (surface == kNoFloor) change_form(item, kObjSmallBiterLand);
  const int32_t old_y = item->pose.y;
  // MoveCreature runs with y on the floor; in water that y is then replaced by old_y moved toward
  // the surface by at most 32, so old_y 1000 gives 968 for surface 900 and 1010 for surface 1010.
  item->pose.y = item->floor;
  MoveCreature(item_number, f.turn, 0);
  if (surface != kNoFloor) {
    const int32_t rise = std::clamp(surface - old_y, -32, 32);
    item->pose.y = old_y + rise;
  }
}

// ---- Amphibian ----

void AmphibianSwimStates(CreatureFrame& f) {
  enum : int16_t { kSwim = 1, kBite = 2, kDeath = 3 };
  Item* item = f.item;
  const CreatureView& v = f.view;
  switch (item->current_state) {
    case kSwim:
      if (v.in_reach && item->touch_bits) item->goal_state = kBite;
      break;
    case kBite:
      // required_state clears at the bite animation's first frame, so each loop of the animation
      // can bite once more.
      if (anim_records && item->anim >= 0 && item->anim < anim_count &&
          item->frame == anim_records[item->anim].first_frame)
        item->required_state = 0;
      if (v.in_reach && item->touch_bits) {
        if (!item->required_state) {
          bite(item, kAmphibianBite, 100);
          item->required_state = kSwim;
        }
      } else {
        // Without reach or contact it returns to swimming.
        item->goal_state = kSwim;
      }
      break;
    default:
      break;
  }
}

void AmphibianSwimControl(int16_t item_number) {
  enum : int16_t { kSwim = 1, kBite = 2, kDeath = 3 };
  CreatureFrame f;
  if (!begin(item_number, &f)) return;
  Item* item = f.item;
  if (item->hit_points <= 0) {
    // The death animation 4 past the first starts once, with hit points set to kNoHitPoints.
    if (item->current_state != kDeath) {
      start_anim(item, first_anim(kObjAmphibianSwim) + 4);
      item->current_state = kDeath;
      item->hit_points = kNoHitPoints;
    }
    const int32_t surface = water_surface(*item);
    // Without water the body becomes the land form in its death state 7, level and on the floor.
    if (surface == kNoFloor) {
      change_form(item, kObjAmphibianLand, 11);
      item->current_state = item->goal_state = 7;
      item->pose.pitch = 0;
      item->pose.y = floor_height_at(item);
    } else if (item->pose.y > surface + 32) {
      // While pose.y exceeds the surface by more than 32 it drops 32 a frame: 1100 against surface
      // 1000 goes 1068, 1036, 1004 and stops there; only a y below the surface is set to it and
      // frees the slot.
      item->pose.y -= 32;
    } else if (item->pose.y < surface) {
      item->pose.y = surface;
      ReleaseCreatureSlot(item_number);
    }
    // In every dead case the body animates and follows its room.
    animate_body(item_number, item);
    return;
  }
  think(&f, 1, 546);
  AmphibianSwimStates(f);
  TurnCreatureHead(item, f.head);
  const int32_t surface = water_surface(*item);
  // Out of water it becomes the land form, level and on the floor, with the search set back to
  // FillCreatureSlot's defaults in place of the swim values.
  if (surface == kNoFloor) {
    change_form(item, kObjAmphibianLand);
    item->pose.pitch = 0;
    item->pose.y = item->floor;
    if (f.data) {
      f.data->search.step = 256;
      f.data->search.drop = -256;
      f.data->search.fly = 0;
    }
  } else if (item->pose.y < surface + 256) {
    // In water it is kept at least 256 past the surface.
    item->pose.y = surface + 256;
  }
  // Zero turn and lean: the turn think returned is not used here.
  MoveCreature(item_number, 0, 0);
}

void AmphibianLandStates(CreatureFrame& f) {
  enum : int16_t { kStop = 1, kRun = 2, kWalk = 3, kFastTurn = 4, kBite = 5, kDeath = 7 };
  Item* item = f.item;
  const CreatureView& v = f.view;
  const uint8_t mood = attitude(f);
  // Behind means a bearing outside 16384 either way.
  const bool behind = !within(v.bearing, 16384);
  switch (item->current_state) {
    case kStop:
      // Stop bites when in reach inside 435, runs when fleeing, and when hunting spins on the spot
      // if the player is behind and beyond 3072, else runs; prowling walks, and wandering leaves
      // the goal as it is.
      if (v.in_reach && v.distance_sq < kSq435) item->goal_state = kBite;
      else if (mood == kAttitudeFlee) item->goal_state = kRun;
      else if (mood == kAttitudeHunt) item->goal_state = behind && v.distance_sq > kSq3072 ? kFastTurn : kRun;
      else if (mood == kAttitudeProwl) item->goal_state = kWalk;
      break;
    case kRun:
      if (v.ahead && touching(*item, kAmphibianStopTouch)) item->goal_state = kStop;
      else if (mood == kAttitudeProwl) item->goal_state = kWalk;
      else if (mood == kAttitudeWander || (mood == kAttitudeHunt && v.distance_sq > kSq3072 && behind))
        item->goal_state = kStop;
      break;
    case kWalk:
      if (v.ahead && touching(*item, kAmphibianStopTouch)) item->goal_state = kStop;
      else if (mood == kAttitudeHunt || mood == kAttitudeFlee) item->goal_state = kRun;
      else if (mood == kAttitudeWander) item->goal_state = kStop;
      break;
    case kFastTurn:
      // The fast turn lasts until the bearing is within 16383.
      if (within(v.bearing, 16383)) item->goal_state = kWalk;
      break;
    case kBite:
      // No touch test: the bite deals 100 on the first frame with no follow-up, then stops.
      if (!item->required_state) {
        bite(item, kAmphibianBite, 100);
        item->required_state = kStop;
      }
      break;
    default:
      break;
  }
}

void AmphibianLandControl(int16_t item_number) {
  enum : int16_t { kStop = 1, kRun = 2, kWalk = 3, kFastTurn = 4, kBite = 5, kDeath = 7 };
  CreatureFrame f;
  if (!begin(item_number, &f)) return;
  Item* item = f.item;
  if (item->hit_points > 0) {
    // Without a record it skips observing and choosing an attitude.
    if (f.data) {
      ObservePlayer(item, &f.view);
      f.head = f.view.ahead ? f.view.bearing : 0;
      ChooseAttitude(item, &f.view, 1);
    }
    // The fast turn adds 1092 to the yaw each frame and leaves f.turn at 0; other states steer
    // with limit 546.
    if (item->current_state == kFastTurn) item->pose.yaw = int16_t(item->pose.yaw + 1092);
    else f.turn = SteerCreature(item, 546);
    AmphibianLandStates(f);
  } else if (item->current_state != kDeath) {
    // The death animation 11 past the first starts on entering.
    die(&f, kDeath, 11);
  } else {
    die(&f, kDeath, 0);
  }
  if (f.data) TurnCreatureHead(item, f.head);
  // A valid room flagged as water turns it into the swim form with the swim search values
  // apply_object_lot gives the amphibian.
  if (item->room >= 0 && item->room < room_count && (rooms[item->room].flags & kRoomWater)) {
    change_form(item, kObjAmphibianSwim);
    if (f.data) {
      f.data->search.step = 20480;
      f.data->search.drop = -20480;
      f.data->search.fly = 16;
    }
  }
  // Without a record it only animates.
  if (f.data) MoveCreature(item_number, f.turn, 0);
  else AdvanceItemAnimation(item);
}

// ---- Giant ----

void GiantStates(CreatureFrame& f) {
  enum : int16_t { kStop = 1, kWalk = 2, kRun = 3, kDeath = 5, kRoar = 6, kAttack = 7, kKill = 8 };
  Item* item = f.item;
  const CreatureView& v = f.view;
  const uint8_t mood = attitude(f);
  // Contact hurts every frame: 10 while running, 1 otherwise.
  if (item->touch_bits) hurt_player(item->current_state == kRun ? 10 : 1);
  // flags is 1 when not fleeing, the player not ahead and facing within 16383 either way, or in
  // reach between 1500 and 4096. It is rewritten each frame and makes stop walk, walking go on
  // only while wandering, and run stop.
  int16_t flags = mood != kAttitudeFlee && !v.ahead && within(v.facing, 16383);
  if (!flags && v.distance_sq > kSq1500 && v.distance_sq < kSq4096 && v.in_reach) flags = 1;
  if (f.data) f.data->flags = flags;
  switch (item->current_state) {
    case kStop:
      if (item->required_state) item->goal_state = item->required_state;
      else if (v.distance_sq < kSq1500 && v.in_reach) item->goal_state = kAttack;
      else if (mood == kAttitudeWander || flags) item->goal_state = kWalk;
      else item->goal_state = kRun;
      break;
    case kWalk:
      set_turn_limit(&f, 364);
      if (mood != kAttitudeWander || !flags) {
        item->goal_state = kStop;
      } else if (v.ahead && NextLogicRandom() < 512) {
        item->required_state = kRoar;
        item->goal_state = kStop;
      }
      break;
    case kRun:
      set_turn_limit(&f, 728);
      if ((v.in_reach && v.distance_sq < kSq5120) || flags) {
        item->goal_state = kStop;
      } else if (mood != kAttitudeFlee && v.ahead && NextLogicRandom() < 512) {
        item->required_state = kRoar;
        item->goal_state = kStop;
      } else if (mood == kAttitudeWander) {
        item->goal_state = kStop;
      }
      break;
    case kAttack:
      // Contact during the attack deals 10000, sets the kill state and seizes the player;
      // required_state becomes walk either way.
      if (touching(*item, kGiantSeizeTouch)) {
        hurt_player(10000);
        item->goal_state = kKill;
        SeizePlayer(item);
      }
      item->required_state = kWalk;
      break;
    default:
      break;
  }
}

void GiantControl(int16_t item_number) {
  enum : int16_t { kStop = 1, kWalk = 2, kRun = 3, kDeath = 5, kRoar = 6, kAttack = 7, kKill = 8 };
  CreatureFrame f;
  if (!begin(item_number, &f)) return;
  Item* item = f.item;
  if (item->hit_points > 0) {
    think(&f, 1);
    GiantStates(f);
  } else {
    // Dead: it goes to stop, then from stop to death.
    item->goal_state = item->current_state == kStop ? kDeath : kStop;
    f.turn = 0;
    f.head = 0;
  }
  LeanCreature(item, 0);
  // The head gets half the bearing, and neck_turn then copies the resulting head_turn so both
  // bones share it.
  TurnCreatureHead(item, int16_t(f.head >> 1));
  if (f.data) f.data->neck_turn = f.data->head_turn;
  MoveCreature(item_number, f.turn, 0);
  // Collidable is set again every frame.
  item->status |= kStatusCollidable;
}

// Sets the creature's goal to 8, the giant's kill state; with a player present it moves the player
// into the creature's room and position with its yaw, starts the seized animation and state,
// leaves it with -1 hit points, busy hands, no weapon and air -1, and sets the camera flags and
// angles.
void SeizePlayer(Item* creature) {
  creature->goal_state = 8;
  if (!player_item) return;
  Item* p = player_item;
  // The player is relinked to the creature's room before the pose is copied.
  if (p->room != creature->room) RelinkItemToRoom(player.item_number, creature->room);
  p->pose = Pose{creature->pose.x, creature->pose.y, creature->pose.z, 0, creature->pose.yaw, 0};
  start_anim(p, first_anim(kObjPlayerBody) + 1);
  p->status &= uint16_t(~kStatusFalling);
  p->current_state = p->goal_state = kStateSeized;
  RestoreBodyMeshes();
  player.hands = kHandsBusy;
  player.weapon = kWeaponNone;
  player.air = -1;
  p->hit_points = -1;
  camera_state.flags = 1;
  camera_state.target_angle = 30940;
  camera_state.target_elevation = -4550;
}
