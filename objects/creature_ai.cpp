// Creature AI: zones, the box search, attitude and movement.
#include "objects/creature_ai.h"

#include <algorithm>

#include "kernel/world/floor_data.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/random.h"
#include "kernel/world/sectors.h"
#include "objects/player.h"
#include "render/geometry/maths.h"

namespace {

constexpr int32_t kPlanStepBoxes = 5;   // boxes the search grows by per planned step
// Hunting distance: ChooseAttitude compares the squared distance with 3072 * 3072, so a player
// 2000 away (4,000,000 < 9,437,184) is close enough to switch a wandering or prowling creature to
// hunting.
constexpr int32_t kHuntRange = 3072;
// Compared with NextLogicRandom, which random_in and zone_box_pick scale as 0..32767, so a hit
// creature that would not flee anyway flees about 1 time in 16.
constexpr int32_t kFleeChance = 2048;
// A fleeing creature in the player's zone turns to prowling about 1 time in 128 per call, on the
// same 0..32767 scale.
constexpr int32_t kRecoverChance = 256;

// Every index into boxes and a search's nodes goes through this; with no box table loaded, no box
// is valid.
bool valid_box(int32_t box) { return boxes && box >= 0 && box < box_count; }

// A box's overlap_index word also carries bits matched against the search's blocked_mask; a box
// outside the level never counts as blocked.
bool box_blocked(const LOT& search, int32_t box) {
  return valid_box(box) && (boxes[box].overlap_index & search.blocked_mask);
}

// Null for numbers outside the item table or when no table is loaded, so callers can bail out on a
// bad number.
Item* item_at(int16_t n) {
  if (!items || n < 0 || n >= kItemTableSize) return nullptr;
  return &items[n];
}

// The box word of a sector as a box number, -1 for none or one the level
// does not hold.
int16_t sector_box(const Sector* sector) {
  // kNoBox and numbers at or past box_count both come back as -1, so callers test only for a
  // negative result.
  if (!sector || sector->box == kNoBox || !valid_box(sector->box)) return -1;
  return int16_t(sector->box);
}

// Moves `value` toward `target` by at most `rate`, in 16-bit angle arithmetic.
int16_t approach_angle(int16_t value, int32_t target, int32_t rate) {
  // The cast to int16_t wraps the difference into -32768..32767, so the turn takes the short way
  // round: value 32000, target -32000 gives -64000, which wraps to 1536; at rate 546 the result is
  // 32546.
  const int32_t change = std::clamp(int32_t(int16_t(target - value)), -rate, rate);
  return int16_t(value + change);
}

// A random point in [lo + 512, hi - 512] (a box axis).
int32_t random_in(int32_t lo, int32_t hi) {
  // The span is the box size less 1024, so the point lies 512 in from each edge: lo 0, hi 2048 and
  // a random 16384 give 0 + 512 + (1024 * 16384 >> 15) = 1024.
  const int64_t span = int64_t(hi) - lo - 1024;
  return int32_t(int64_t(lo) + 512 + ((span * NextLogicRandom()) >> 15));
}

int32_t zone_box_pick(const LOT& search) {
  if (search.zone_count <= 0 || !search.nodes) return -1;
  // With a random value below 32768, the index falls in 0..zone_count-1, and that node's zone_box
  // is taken as the candidate box.
  const int32_t index = (search.zone_count * NextLogicRandom()) / 32768;
  return search.nodes[index].zone_box;
}

}   // namespace

int16_t* const* ZoneTablesOf(const LOT& search) {
  if (search.fly) return fly_zone;
  if (search.step == 256) return ground_zone;
  return ground2_zone;
}

int32_t ZoneOf(const LOT& search, int32_t box) {
  if (!valid_box(box)) return kNoZone;
  // rooms_flipped selects the second table of the pair; a missing table gives zone 0 for every
  // box.
  const int16_t* table = ZoneTablesOf(search)[rooms_flipped ? 1 : 0];
  return table ? table[box] : 0;
}

int16_t ItemBoxOf(const Item& item) {
  if (!rooms || item.room < 0 || item.room >= room_count) return -1;
  const Room& room = rooms[item.room];
  if (!room.sectors || room.x_size <= 0 || room.z_size <= 0) return -1;
  return sector_box(RoomSectorAt(room, item.pose.x, item.pose.z));
}

void PrepareCreature(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item) return;
  // (random - 16384) >> 1 spans about -8192..8191, so the start yaw is turned by up to an eighth
  // of a turn either way.
  item->pose.yaw = int16_t(item->pose.yaw + ((NextLogicRandom() - 16384) >> 1));
  item->data.Clear();
  item->status |= kStatusCollidable;
}

void ObservePlayer(Item* item, CreatureView* view) {
  CreatureData* data = CreatureOf(item);
  if (!data || !player_item) return;
  const LOT& search = data->search;
  // Both boxes are stored back on the items each frame; ChooseAttitude, PlanStep and MoveCreature
  // read item->box, and ChooseAttitude reads player_item->box when hunting.
  item->box = ItemBoxOf(*item);
  view->zone = item->box < 0 ? kNoZone : ZoneOf(search, item->box);
  player_item->box = ItemBoxOf(*player_item);
  const int16_t player_box = player_item->box;
  if (player_box < 0) {
    view->player_zone = kNoPlayerZone;
  } else {
    view->player_zone = ZoneOf(search, player_box);
    // A node that carries the current search number with the blocked bit was reached only through
    // a blocked box.
    const bool stamped = search.nodes && search.nodes[player_box].stamp == (search.search_stamp | kStampBlocked);
    // The added bit makes player_zone differ from view->zone, as long as zone numbers keep that
    // bit clear, so ChooseAttitude's same-zone tests fail.
    if (box_blocked(search, player_box) || stamped) view->player_zone |= kZoneBlocked;
  }

  // Distances and angles are measured from a point pivot_length ahead along the creature's yaw,
  // not from its origin; Sine and Cosine are divided by 16384 as their unit.
  const int32_t pivot = object_types[item->object].pivot_length;
  const int32_t pivot_x = item->pose.x + pivot * Sine(item->pose.yaw) / 16384;
  const int32_t pivot_z = item->pose.z + pivot * Cosine(item->pose.yaw) / 16384;
  const int64_t dz = int64_t(player_item->pose.z) - pivot_z;
  const int64_t dx = int64_t(player_item->pose.x) - pivot_x;
  const int16_t heading = int16_t(ArcTangent2(int32_t(dz), int32_t(dx)));
  // The distance is squared in 64 bits, because two level coordinates apart can overflow 32.
  view->distance_sq = dz * dz + dx * dx;
  view->bearing = int16_t(heading - item->pose.yaw);
  // Adding a half turn reverses the heading so it points from the player to the creature; facing
  // is 0 when the player's yaw points straight at the creature.
  view->facing = int16_t(heading - 32768 - player_item->pose.yaw);
  view->ahead = view->bearing > -16384 && view->bearing < 16384;
  // A quarter turn is 16384, so ahead covers bearings strictly inside ±90°.
  view->in_reach = view->ahead && item->pose.y - 256 < player_item->pose.y && player_item->pose.y < item->pose.y + 256;
}

// Breadth-first search over boxes. Head, tail and each node's next form a queue seeded at the
// target box, and via links each reached box back one step toward the target. The low 15 bits of a
// stamp hold the search number and kStampBlocked marks a box that was reached only through a
// blocked box. The function returns 0 when the queue is or becomes empty (or its head is invalid)
// before step_count boxes are taken, otherwise 1.
int32_t ExpandBoxSearch(LOT* search, int32_t step_count) {
  if (!search->nodes || search->head < 0 || !valid_box(search->head)) return 0;
  LotNode* nodes = search->nodes;
  const int32_t search_zone = ZoneOf(*search, search->head);
  for (int32_t i = 0; i < step_count; ++i) {
    const int16_t head = search->head;
    if (head < 0 || !valid_box(head)) return 0;
    LotNode& head_node = nodes[head];
    const int32_t head_number = head_node.stamp & 0x7fff;
    const int32_t head_floor = boxes[head].floor;
    // Overlap entries hold a box number in their low 15 bits; the top bit marks the last entry of
    // a box's list.
    int32_t index = boxes[head].overlap_index & kBoxOverlapMask;
    for (bool last = false; !last && index < overlap_count; ++index) {
      const uint16_t word = overlaps[index];
      last = (word & 0x8000) != 0;
      const int16_t h = int16_t(word & 0x7fff);
      if (!valid_box(h) || ZoneOf(*search, h) != search_zone) continue;
      const int32_t rise = boxes[h].floor - head_floor;
      // A neighbour is passed over when its floor differs from the head's by more than step one
      // way or past drop the other way.
      if (rise > search->step || rise < search->drop) continue;
      LotNode& node = nodes[h];
      const int32_t number = node.stamp & 0x7fff;
      // A neighbour already stamped by a newer search than the head belongs to a later search, so
      // it is left as it is.
      if (head_number < number) continue;
      if (head_node.stamp & kStampBlocked) {
        if (head_number == number) continue;
        // From a blocked head the blocked stamp spreads without a via, so those boxes never lead a
        // walk toward the target.
        node.stamp = head_node.stamp;
      } else {
        // A box already reached unblocked in this search is done, but a blocked mark from this
        // search can still be replaced by an open way.
        if (head_number == number && !(node.stamp & kStampBlocked)) continue;
        if (box_blocked(*search, h)) {
          node.stamp = uint16_t(head_node.stamp | kStampBlocked);
        } else {
          node.stamp = head_node.stamp;
          node.via = head;
        }
      }
      // The tail also has next == -1, so the tail check is what tells a queued box from one not in
      // the queue.
      if (node.next == -1 && h != search->tail) {
        nodes[search->tail].next = h;
        search->tail = h;
      }
    }
    // The head leaves the queue with next reset to -1, so a later search can queue it again.
    search->head = head_node.next;
    head_node.next = -1;
    // An empty list has no tail: a stale tail would keep a new target that
    // happens to equal it off the list, and its search would never start.
    if (search->head == -1) search->tail = -1;
  }
  return 1;
}

int32_t RefreshBoxSearch(LOT* search, int32_t step_count) {
  // A new search starts only when required_box names a box other than the current target;
  // afterwards the two are equal, so later calls just carry on growing the same search step_count
  // boxes at a time.
  if (search->required_box != -1 && search->required_box != search->target_box && search->nodes &&
      valid_box(search->required_box)) {
    const int16_t target = search->required_box;
    search->target_box = target;
    LotNode& node = search->nodes[target];
    // The new target goes to the front of the queue so it is expanded first; when the queue was
    // empty it is also the tail.
    if (node.next == -1 && target != search->tail) {
      node.next = search->head;
      if (search->head == -1) search->tail = target;
      search->head = target;
    }
    ++search->search_stamp;
    if (search->search_stamp > 0x7fff) {
      // The search numbers ran out: every box forgets its old searches, so
      // that numbers from before the wrap never outrank the new one and the
      // blocked bit never appears in a search number.
      for (int32_t i = 0; i < box_count; ++i) search->nodes[i].stamp = 0;
      search->search_stamp = 1;
    }
    // The target's own node gets the new search number with no blocked bit, and via -1 ends every
    // via chain there.
    node.stamp = search->search_stamp;
    node.via = -1;
  }
  return ExpandBoxSearch(search, step_count);
}

void PickPointInBox(LOT* search, int32_t box) {
  // Only the low 15 bits name the box.
  box &= 0x7fff;
  if (!valid_box(box)) return;
  const Box& b = boxes[box];
  search->target_z = random_in(b.z_min, b.z_max);
  // Setting required_box makes the next RefreshBoxSearch start a search toward this box unless it
  // is already the target.
  search->required_box = int16_t(box);
  search->target_x = random_in(b.x_min, b.x_max);
  search->target_y = search->fly ? b.floor - 384 : b.floor;
}

int32_t IsUsableBox(const Item* item, int32_t zone, int32_t box) {
  const CreatureData* data = CreatureOf(item);
  if (!data || !valid_box(box)) return 0;
  if (ZoneOf(data->search, box) != zone) return 0;
  if (box_blocked(data->search, box)) return 0;
  const Box& b = boxes[box];
  // Strict bounds: a creature standing inside the box is refused, and one exactly on an edge
  // counts as outside.
  if (item->pose.z > b.z_min && item->pose.z < b.z_max && item->pose.x > b.x_min && item->pose.x < b.x_max) return 0;
  return 1;
}

namespace {

// Where a box's centre lies from the player (in 64 bits: box bounds come
// from the level file).
struct CentreOffset {
  // The box centre relative to the player, in 64 bits, because min + max can overflow 32 bits.
  int64_t dx, dz;
};
CentreOffset centre_from_player(int32_t box) {
  const Box& b = boxes[box];
  return {((int64_t(b.x_min) + b.x_max) >> 1) - player_item->pose.x,
          ((int64_t(b.z_min) + b.z_max) >> 1) - player_item->pose.z};
}

}   // namespace

int32_t IsAmbushBox(const Item* item, int32_t box) {
  if (!valid_box(box) || !player_item) return 0;
  const auto [dx, dz] = centre_from_player(box);
  // Only boxes whose centres lie within 3072 of the player on both axes are candidates.
  if (dx < -3072 || dx > 3072 || dz < -3072 || dz > 3072) return 0;
  // Yaw >> 14 maps the int16 range to -2..1, and +2 gives quadrant q in 0..3: yaw 0 gives q 2.
  const int32_t q = (player_item->pose.yaw >> 14) + 2;
  // The box centre's quadrant around the player: 0 for dz and dx both not positive, 1 for dz only
  // positive, 2 for both positive, 3 for dx only positive.
  const int32_t b_quad = dz > 0 ? (dx > 0 ? 2 : 1) : (dx > 0 ? 3 : 0);
  // A box in quadrant q is refused: with yaw 0, a centre at dx 100, dz 100 lies in quadrant 2 and
  // is rejected.
  if (q == b_quad) return 0;
  const bool z_more = item->pose.z > player_item->pose.z;
  const bool x_more = item->pose.x > player_item->pose.x;
  const int32_t c_quad = z_more ? (x_more ? 2 : 1) : (x_more ? 3 : 0);
  // A box in the quadrant opposite q is also refused when the creature itself stands in quadrant
  // q: with q 2, creature in 2 and box in 0, the result is 0.
  if (q == c_quad && std::abs(q - b_quad) == 2) return 0;
  return 1;
}

int32_t IsRetreatBox(const Item* item, int32_t box) {
  if (!valid_box(box) || !player_item) return 0;
  const auto [dx, dz] = centre_from_player(box);
  // The centre must lie at least 5120 from the player on some axis, since the edge of that square
  // counts as outside.
  if (dx > -5120 && dx < 5120 && dz > -5120 && dz < 5120) return 0;
  const bool same_z = (dz > 0) == (item->pose.z > player_item->pose.z);
  const bool same_x = (dx > 0) == (item->pose.x > player_item->pose.x);
  // The box must be on the creature's side of the player along z or along x.
  return same_z || same_x ? 1 : 0;
}

int32_t ChooseAttitude(Item* item, const CreatureView* view, int32_t violent) {
  CreatureData* data = CreatureOf(item);
  if (!data) return 0;
  LOT& search = data->search;
  const uint8_t old = data->attitude;

  // A creature whose own box was reached only through a blocked box drops its target, so the
  // pickers below may choose another.
  if (valid_box(item->box) && search.nodes && search.nodes[item->box].stamp == (search.search_stamp | kStampBlocked))
    search.required_box = -1;
  // A non-hunting creature whose target box is no longer usable forgets it; in the player's zone
  // it also falls back to wandering.
  if (data->attitude != kAttitudeHunt && search.required_box != -1 &&
      !IsUsableBox(item, view->zone, search.target_box)) {
    if (view->zone == view->player_zone) data->attitude = kAttitudeWander;
    search.required_box = -1;
  }

  const bool same = view->zone == view->player_zone;
  const bool hit = (item->status & kStatusHit) != 0;
  uint8_t mood = data->attitude;
  // With no player or a dead one, every creature wanders.
  if (!player_item || player_item->hit_points <= 0) {
    mood = kAttitudeWander;
  } else if (violent) {
    switch (mood) {
      case kAttitudeHunt:
        if (!same) mood = kAttitudeWander;
        break;
      case kAttitudeWander:
      case kAttitudeProwl:
        if (same) mood = kAttitudeHunt;
        else if (hit) mood = kAttitudeFlee;
        break;
      case kAttitudeFlee:
        if (same) mood = kAttitudeHunt;
        break;
    }
  } else {
    switch (mood) {
      case kAttitudeHunt:
        if (hit && (NextLogicRandom() < kFleeChance || !same)) mood = kAttitudeFlee;
        else if (!same) mood = kAttitudeWander;
        break;
      case kAttitudeWander:
      case kAttitudeProwl:
        if (hit && (NextLogicRandom() < kFleeChance || !same)) {
          mood = kAttitudeFlee;
        } else if (same) {
          const bool close = view->distance_sq < int64_t(kHuntRange) * kHuntRange;
          // In the player's zone, a creature hunts when close; a prowler with no target also
          // hunts, and any other creature prowls.
          mood = close || (mood == kAttitudeProwl && search.required_box == -1) ? kAttitudeHunt : kAttitudeProwl;
        }
        break;
      case kAttitudeFlee:
        if (same && NextLogicRandom() < kRecoverChance) mood = kAttitudeProwl;
        break;
    }
  }
  data->attitude = mood;

  // On any change the target is dropped; a creature that stops hunting first moves its target
  // point from the player to a random point in its last target box, and clearing required_box
  // afterwards keeps that from restarting the search.
  if (data->attitude != old) {
    if (old == kAttitudeHunt) PickPointInBox(&search, search.target_box);
    search.required_box = -1;
  }

  switch (data->attitude) {
    case kAttitudeHunt:
      // Each call re-aims at the player's position with the type's reaim_chance; required_box set
      // to the player's box restarts the search when she has moved to another box.
      if (player_item && NextLogicRandom() < object_types[item->object].reaim_chance) {
        search.target_x = player_item->pose.x;
        search.target_y = player_item->pose.y;
        search.target_z = player_item->pose.z;
        search.required_box = player_item->box;
        // A flyer chasing a player on land adds her current frame's y-min bound to aim at the top
        // of her bounds rather than her feet.
        if (search.fly && player.water_state == kOnLand) search.target_y += GetNearestFrame(player_item)[kFrameYMin];
      }
      break;
    case kAttitudeWander: {
      const int32_t box = zone_box_pick(search);
      if (box >= 0 && IsUsableBox(item, view->zone, box)) {
        // A box near the player that passes the ambush test makes the wanderer prowl toward it;
        // other boxes are taken only when there is no target yet.
        if (IsAmbushBox(item, box)) {
          PickPointInBox(&search, box);
          data->attitude = kAttitudeProwl;
        } else if (search.required_box == -1) {
          PickPointInBox(&search, box);
        }
      }
      break;
    }
    case kAttitudeProwl: {
      // A prowler keeps a target that still passes the ambush test.
      if (search.required_box != -1 && IsAmbushBox(item, search.required_box)) break;
      const int32_t box = zone_box_pick(search);
      if (box >= 0 && IsUsableBox(item, view->zone, box)) {
        if (IsAmbushBox(item, box)) {
          PickPointInBox(&search, box);
        } else if (search.required_box == -1) {
          PickPointInBox(&search, box);
          // A non-ambush box taken outside the player's zone turns the prowler back into a
          // wanderer.
          if (!same) data->attitude = kAttitudeWander;
        }
      }
      break;
    }
    case kAttitudeFlee: {
      const int32_t box = zone_box_pick(search);
      // A fleeing creature picks only when it has no target, preferring a retreat box and, in the
      // player's zone, settling for an ambush box and prowling.
      if (box >= 0 && IsUsableBox(item, view->zone, box) && search.required_box == -1) {
        if (IsRetreatBox(item, box)) {
          PickPointInBox(&search, box);
        } else if (same && IsAmbushBox(item, box)) {
          PickPointInBox(&search, box);
          data->attitude = kAttitudeProwl;
        }
      }
      break;
    }
  }

  // With no search target yet, the creature's own box becomes the required box so that PlanStep's
  // refresh has a box to start the search from.
  if (search.target_box == -1 && item->box >= 0) PickPointInBox(&search, item->box);
  Vector3 goal{data->goal_x, data->goal_y, data->goal_z};
  // The goal is passed as a Vector3 and copied back; the result is PlanStep's step code.
  const int32_t result = PlanStep(&goal, item, &search);
  data->goal_x = goal.x;
  data->goal_y = goal.y;
  data->goal_z = goal.z;
  return result;
}

namespace {

// PlanStep works on z (axis 0) and x (axis 1) alike, in 64 bits where box
// bounds (level-file data) are moved by half a sector.
int32_t box_lo(const Box& b, int axis) { return axis ? b.x_min : b.z_min; }
int32_t box_hi(const Box& b, int axis) { return axis ? b.x_max : b.z_max; }

// One axis of the walk through a box the creature is not in: the way opens
// toward larger values (bit 1 for z, 4 for x) or smaller ones (2, 8). True
// when the way turned a corner that the window cannot pass.
bool clip_axis(int axis, const int32_t pos[2], const Box& b, int32_t goal[2], int32_t* mask, int32_t win_lo[2],
               int32_t win_hi[2]) {
  // Bits 1 and 2 are z toward larger and smaller values, 4 and 8 the same for x, and 16 marks that
  // one diagonal step has been taken; the window is the range the way has been narrowed to.
  const int other = 1 - axis;
  const int32_t lo = box_lo(b, axis), hi = box_hi(b, axis);
  const bool toward_larger = pos[axis] < lo;
  // A creature already within the box on this axis leaves it alone.
  if (!toward_larger && pos[axis] <= hi) return false;
  const int32_t bit = (axis ? 4 : 1) << (toward_larger ? 0 : 1);
  // Still open this way and lined up on the other axis: the goal is pushed at least 512 past the
  // near edge and the window narrows to the box on the other axis. Example: creature at z 1000,
  // box z 2048..4095 covering its x, gives goal z at least 2560 and mask 1.
  if ((*mask & bit) && pos[other] >= box_lo(b, other) && pos[other] <= box_hi(b, other)) {
    goal[axis] = toward_larger ? int32_t(std::max<int64_t>(goal[axis], int64_t(lo) + 512))
                               : int32_t(std::min<int64_t>(goal[axis], int64_t(hi) - 512));
    if (*mask & 16) return true;
    win_lo[other] = std::max(win_lo[other], box_lo(b, other));
    win_hi[other] = std::min(win_hi[other], box_hi(b, other));
    *mask = bit;
  } else if (*mask != bit) {
    // Off the line of the window: the goal is held 512 inside the window's far edge; a second such
    // turn, or one after committing to a single direction, is a corner.
    goal[axis] = int32_t(toward_larger ? int64_t(win_hi[axis]) - 512 : int64_t(win_lo[axis]) + 512);
    if (*mask != 15) return true;
    *mask |= 16;
  }
  return false;
}

// The goal on one axis at the end of the walk: the target (or a random
// point) when the way is open along it, else held inside the box.
void settle_axis(int axis, const Box& b, int32_t mask, int32_t goal[2], bool random, int32_t target) {
  const int32_t lo = box_lo(b, axis), hi = box_hi(b, axis);
  // Example: mask 1 (z only) sends z to the target and clamps x into [x_min + 512, x_max - 512] of
  // the box.
  if (mask & (axis ? 4 | 8 : 1 | 2)) {
    goal[axis] = random ? random_in(lo, hi) : target;
  } else if (!(mask & 16)) {
    const int64_t low = int64_t(lo) + 512, high = int64_t(hi) - 512;
    if (goal[axis] < low) goal[axis] = int32_t(low);
    else if (goal[axis] > high) goal[axis] = int32_t(high);
  }
}

}   // namespace

int32_t PlanStep(Vector3* goal, const Item* item, LOT* search) {
  // The search grows five boxes before each plan, so the via chain reaches further as the frames
  // go by.
  RefreshBoxSearch(search, kPlanStepBoxes);
  goal->x = item->pose.x;
  goal->y = item->pose.y;
  goal->z = item->pose.z;
  int32_t b = item->box;
  // A creature outside every box gets its own position as the goal.
  if (!valid_box(b)) return kStepLastBox;

  // Index 0 is z and 1 is x in pos, g and the window.
  const int32_t pos[2] = {item->pose.z, item->pose.x};
  int32_t g[2] = {goal->z, goal->x};
  int32_t mask = 15;
  int32_t win_lo[2] = {boxes[b].z_min, boxes[b].x_min};
  int32_t win_hi[2] = {boxes[b].z_max, boxes[b].x_max};
  auto out = [&](int32_t result) {
    goal->z = g[0];
    goal->x = g[1];
    return result;
  };

  // A via chain always ends within box_count steps unless the level's data
  // made it loop; a loop ends the walk as a chain without a way on.
  for (int32_t walked = 0;; ++walked) {
    const Box& box = boxes[b];
    // Over the boxes walked, goal y keeps the smallest floor (for flyers floor - 1024).
    goal->y = std::min(goal->y, search->fly ? box.floor - 1024 : int32_t(box.floor));
    // Each box along the chain that still holds the creature resets the window to that box.
    if (pos[0] >= box.z_min && pos[0] <= box.z_max && pos[1] >= box.x_min && pos[1] <= box.x_max) {
      win_lo[0] = box.z_min;
      win_hi[0] = box.z_max;
      win_lo[1] = box.x_min;
      win_hi[1] = box.x_max;
    } else if (clip_axis(0, pos, box, g, &mask, win_lo, win_hi) || clip_axis(1, pos, box, g, &mask, win_lo, win_hi)) {
      return out(kStepCorner);
    }

    // Reaching the target box ends the walk with kStepOnWay, the target point on open axes and the
    // target y.
    if (b == search->target_box) {
      settle_axis(0, box, mask, g, false, search->target_z);
      settle_axis(1, box, mask, g, false, search->target_x);
      goal->y = search->target_y;
      return out(kStepOnWay);
    }
    const int32_t next = search->nodes ? search->nodes[b].via : -1;
    // The chain ends at a box with no via, at a blocked next box or after box_count steps; the
    // goal becomes a random point in the last box with kStepLastBox.
    if (!valid_box(next) || box_blocked(*search, next) || walked >= box_count) {
      settle_axis(0, box, mask, g, true, 0);
      settle_axis(1, box, mask, g, true, 0);
      goal->y = search->fly ? box.floor - 384 : box.floor;
      return out(kStepLastBox);
    }
    b = next;
  }
}

int32_t TouchesOtherCreature(int16_t item_number) {
  Item* item = item_at(item_number);
  if (!item || !rooms || item->room < 0 || item->room >= room_count) return 0;
  // The creature type's radius, squared in 64 bits, against the full 3D distance.
  const int64_t r = object_types[item->object].radius;
  int16_t n = rooms[item->room].first_item;
  // The walk stops on reaching this creature, so only items linked ahead of it in its room are
  // checked; the guard caps a looping list at the table size.
  for (int32_t guard = 0; n != -1 && n != item_number && guard < kItemTableSize; ++guard) {
    const Item* other = item_at(n);
    if (!other) break;
    // Only moving, active items other than the player count.
    if (other != player_item && GetItemStatus(*other) == kItemActive && other->speed != 0) {
      const int64_t dx = int64_t(other->pose.x) - item->pose.x;
      const int64_t dy = int64_t(other->pose.y) - item->pose.y;
      const int64_t dz = int64_t(other->pose.z) - item->pose.z;
      if (dx * dx + dy * dy + dz * dz < r * r) return 1;
    }
    n = other->next_item;
  }
  return 0;
}

int32_t IsBadGround(int32_t x, int32_t y, int32_t z, int32_t height, int32_t next_floor, int16_t* room,
                    const LOT* search) {
  // FindSector may update *room; callers pass a copy when their own room must not change.
  const int16_t box = sector_box(FindSector(x, y, z, room));
  if (box < 0) return 1;
  if (box_blocked(*search, box)) return 1;
  const int32_t floor = boxes[box].floor;
  const int32_t d = height - floor;
  // height is the floor the creature stands on; a box whose floor differs by more than step one
  // way or past drop the other way is bad.
  if (d > search->step || d < search->drop) return 1;
  // A difference beyond -step, which only a deeper drop lets through, is still refused when the
  // probed floor is greater than the next box's floor.
  if (d < -search->step && floor > next_floor) return 1;
  // For flyers, fly is also the vertical limit: a y more than fly past the box floor is bad.
  if (search->fly && y > floor + search->fly) return 1;
  return 0;
}

namespace {

// The box under (x, y, z) from `room` on, its floor and the floor of the
// next box on the way (its own when it has no via).
struct GroundAt {
  int16_t box = -1;
  int32_t floor = 0;
  int32_t next_floor = 0;
};
GroundAt ground_at(const LOT& search, int32_t x, int32_t y, int32_t z, int16_t* room, int32_t fallback) {
  GroundAt g;
  g.box = sector_box(FindSector(x, y, z, room));
  if (g.box < 0) {
    // A sector without a box reports the given fallback floor for both.
    g.floor = g.next_floor = fallback;
    return g;
  }
  g.floor = boxes[g.box].floor;
  const int16_t via = search.nodes ? search.nodes[g.box].via : -1;
  // The next floor comes from the box the search's via points to, so IsBadGround can judge a drop
  // along the way.
  g.next_floor = valid_box(via) ? boxes[via].floor : g.floor;
  return g;
}

}   // namespace

int32_t MoveCreature(int16_t item_number, int16_t turn, int16_t tilt) {
  Item* item = item_at(item_number);
  CreatureData* data = CreatureOf(item);
  if (!data) return 0;
  const LOT& search = data->search;
  // The pose, floor and zone are taken before the animation moves the item, so the move can be
  // judged and undone.
  const Pose old = item->pose;
  const int32_t old_floor = valid_box(item->box) ? boxes[item->box].floor : item->floor;
  const int32_t old_zone = ZoneOf(search, item->box);

  AdvanceItemAnimation(item);
  // An animation that deactivated the item ends the creature: no hit points, not collidable, its
  // slot released.
  if (GetItemStatus(*item) == kItemDeactivated) {
    item->hit_points = kNoHitPoints;
    item->status &= uint16_t(~kStatusCollidable);
    ReleaseCreatureSlot(item_number);
    DeactivateItem(item_number);
    return 0;
  }

  const int16_t* bounds = GetBlendedBounds(item);
  const int32_t top_bound = bounds[kFrameYMin];
  // Sector lookups use the top of the item's bounds, not its origin.
  const int32_t top = item->pose.y + top_bound;
  int16_t room = item->room;
  GroundAt g = ground_at(search, item->pose.x, top, item->pose.z, &room, old_floor);

  // A move into no box, another zone or a floor step the search does not allow puts x and z back
  // to the edge of the old sector: old x 5000 moving up to 5200 becomes 5000 | 1023 = 5119, moving
  // down becomes 5000 & ~1023 = 4096.
  if (g.box < 0 || ZoneOf(search, g.box) != old_zone || old_floor - g.floor > search.step ||
      old_floor - g.floor < search.drop) {
    const int32_t x = item->pose.x, z = item->pose.z;
    if ((x >> 10) < (old.x >> 10)) item->pose.x = old.x & ~1023;
    else if ((x >> 10) > (old.x >> 10)) item->pose.x = old.x | 1023;
    if ((z >> 10) < (old.z >> 10)) item->pose.z = old.z & ~1023;
    else if ((z >> 10) > (old.z >> 10)) item->pose.z = old.z | 1023;
    g = ground_at(search, item->pose.x, top, item->pose.z, &room, old_floor);
  }

  const int32_t x = item->pose.x, z = item->pose.z;
  const int32_t r = object_types[item->object].radius;
  // The position within its 1024-unit sector, for the edge tests below.
  const int32_t ix = x & 1023, iz = z & 1023;
  const int32_t yaw = item->pose.yaw;
  auto bad = [&](int32_t px, int32_t pz) {
    // Each probe gets its own copy of the room, so probes never change the room the move ends in.
    int16_t probe_room = room;
    return IsBadGround(px, top, pz, g.floor, g.next_floor, &probe_room, &search) != 0;
  };
  int32_t shift_x = 0, shift_z = 0;
  // Within r of a sector edge the neighbour sector is probed; a bad one pushes the creature back
  // to r from that edge: r 200 and iz 100 give shift_z 100, leaving iz at 200.
  if (iz < r) {
    if (bad(x, z - r)) shift_z = r - iz;
    if (ix < r) {
      if (bad(x - r, z)) shift_x = r - ix;
      else if (!shift_z && bad(x - r, z - r)) {
        if (yaw > -24576 && yaw < 8192) shift_z = r - iz;
        else shift_x = r - ix;
      }
    } else if (ix > 1024 - r) {
      if (bad(x + r, z)) shift_x = (1024 - r) - ix;
      else if (!shift_z && bad(x + r, z - r)) {
        if (yaw > -8192 && yaw < 24576) shift_z = r - iz;
        else shift_x = (1024 - r) - ix;
      }
    }
  } else if (iz > 1024 - r) {
    if (bad(x, z + r)) shift_z = (1024 - r) - iz;
    if (ix < r) {
      if (bad(x - r, z)) shift_x = r - ix;
      else if (!shift_z && bad(x - r, z + r)) {
        if (yaw > -8192 && yaw < 24576) shift_x = r - ix;
        else shift_z = (1024 - r) - iz;
      }
    } else if (ix > 1024 - r) {
      if (bad(x + r, z)) shift_x = (1024 - r) - ix;
      else if (!shift_z && bad(x + r, z + r)) {
        if (yaw > -24576 && yaw < 8192) shift_x = (1024 - r) - ix;
        else shift_z = (1024 - r) - iz;
      }
    }
  } else if (ix < r) {
    if (bad(x - r, z)) shift_x = r - ix;
  } else if (ix > 1024 - r) {
    if (bad(x + r, z)) shift_x = (1024 - r) - ix;
  }

  item->pose.x += shift_x;
  item->pose.z += shift_z;
  if (shift_x || shift_z) {
    // The shifted position may lie in another room, so the room is looked up again.
    FindSector(item->pose.x, top, item->pose.z, &room);
    item->pose.yaw = int16_t(item->pose.yaw + turn);
    item->pose.roll = approach_angle(item->pose.roll, 8 * tilt, 546);
  }

  // Touching another creature undoes the whole move, x, y and z, and still returns 1.
  if (TouchesOtherCreature(item_number)) {
    item->pose.x = old.x;
    item->pose.y = old.y;
    item->pose.z = old.z;
    return 1;
  }

  if (search.fly) {
    // A flyer moves at most fly units a frame toward goal_y.
    int32_t dy = std::clamp(data->goal_y - item->pose.y, -int32_t(search.fly), int32_t(search.fly));
    const Sector* sector = FindSector(item->pose.x, top, item->pose.z, &room);
    const int32_t h = GetHeight(sector, item->pose.x, top, item->pose.z);
    // A move past the floor height: a creature already past it goes back to its old x and z and
    // moves fly units the other way; otherwise it stops on the floor.
    if (item->pose.y + dy > h) {
      if (h < item->pose.y) {
        item->pose.x = old.x;
        item->pose.z = old.z;
        dy = -search.fly;
      } else {
        item->pose.y = h;
        dy = 0;
      }
    } else {
      const int32_t c = GetCeiling(sector, item->pose.x, top, item->pose.z);
      // The amphibian's swimming form tests the ceiling from its origin; others use the top of
      // their bounds.
      const int32_t top_now = item->pose.y + (item->object == kObjAmphibianSwim ? 0 : top_bound);
      if (top_now + dy < c) {
        if (top_now < c) {
          item->pose.x = old.x;
          item->pose.z = old.z;
          dy = search.fly;
        } else {
          dy = 0;
        }
      }
    }
    item->pose.y += dy;
    const Sector* under = FindSector(item->pose.x, top, item->pose.z, &room);
    item->floor = GetHeight(under, item->pose.x, top, item->pose.z);
    // Pitch follows the climb slope, atan2 of speed against the vertical move, by up to 182 a
    // frame; a creature at rest levels out.
    const int32_t wanted = item->speed ? ArcTangent2(item->speed, -dy) : 0;
    item->pose.pitch = approach_angle(item->pose.pitch, wanted, 182);
  } else {
    const Sector* ground = FindSector(item->pose.x, top, item->pose.z, &room);
    const int32_t floor = GetHeight(ground, item->pose.x, top, item->pose.z);
    // A walker above the floor by more than 64 drops 64 a frame (y 1000, floor 1200 gives 1064);
    // closer than that, or past it, it lands on the floor.
    if (item->pose.y > floor) item->pose.y = floor;
    else if (floor - item->pose.y > 64) item->pose.y += 64;
    else item->pose.y = floor;
    item->pose.pitch = 0;
    const Sector* under = FindSector(item->pose.x, item->pose.y, item->pose.z, &room);
    item->floor = GetHeight(under, item->pose.x, item->pose.y, item->pose.z);
  }

  // The item's room link changes only when the move ended in another room.
  if (room != item->room) RelinkItemToRoom(item_number, room);
  return 1;
}

int16_t SteerCreature(Item* item, int16_t maximum) {
  const CreatureData* data = CreatureOf(item);
  if (!data || item->speed == 0 || maximum == 0) return 0;
  const int64_t dx = int64_t(data->goal_x) - item->pose.x;
  const int64_t dz = int64_t(data->goal_z) - item->pose.z;
  // The turn to the goal, relative to the yaw and wrapped to ±32768.
  int32_t angle = int16_t(ArcTangent2(int32_t(dz), int32_t(dx)) - item->pose.yaw);
  int32_t limit = maximum < 0 ? -int32_t(maximum) : maximum;
  // A goal more than a quarter turn off and inside the turning circle halves the limit: speed 50
  // and limit 728 give radius 50 * 16384 / 728 = 1125.
  if (angle > 16384 || angle < -16384) {
    const int64_t radius = int64_t(item->speed) * 16384 / limit;
    if (dx * dx + dz * dz < radius * radius) limit /= 2;
  }
  angle = std::clamp(angle, -limit, limit);
  item->pose.yaw = int16_t(item->pose.yaw + angle);
  // Returns the turn applied, which MoveCreature later uses as turn.
  return int16_t(angle);
}

// Roll moves toward 4 * tilt by at most 546 a call.
void LeanCreature(Item* item, int16_t tilt) { item->pose.roll = approach_angle(item->pose.roll, 4 * tilt, 546); }

void TurnCreatureHead(Item* item, int16_t angle) {
  // A creature's head turn, or the lone head turn of a figure that only
  // watches (the mummy).
  CreatureData* data = CreatureOf(item);
  int16_t* head = data ? &data->head_turn : (item ? item->data.Get<int16_t>() : nullptr);
  if (!head) return;
  // The head turns at most 910 a call toward the angle and stays within a quarter turn each way:
  // head 0 and angle 5000 give 910.
  const int32_t change = std::clamp(int32_t(angle) - *head, -910, 910);
  *head = int16_t(std::clamp(*head + change, -16384, 16384));
}

// The bite point is given in mesh space and is turned into a world position, which the spawn
// routine gets along with the item's speed, yaw and room; the result is whatever spawn returns.
int16_t SpawnAtBitePoint(const Item* item, const BitePoint* bite, SpawnRoutine spawn) {
  Vector3 point{bite->x, bite->y, bite->z};
  MeshPointToWorld(item, &point, bite->mesh);
  return spawn(point.x, point.y, point.z, item->speed, item->pose.yaw, item->room);
}
