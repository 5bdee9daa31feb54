/*
 * Turns a table of creature animation layouts into models in a LevelPlan, and writes navigation
 * boxes box by box. AddCreature looks a model up with FindModel and hands it to AddModel. AddModel
 * appends meshes, bones, two key frames and one animation per offset, then adds state changes from
 * every non-death animation to the entry animation of every other state. AnimOf finds an added
 * model by object number again. SetBoxes replaces the plan's boxes, overlaps and zones from
 * BoxSpecs, and AssignSectorBoxes must follow it so that sectors point at the new boxes.
 */
#include "tests/support/creature_kit.h"

#include <algorithm>

#include "kernel/world/item_animation.h"

namespace creature_kit {

namespace {

using level_writer::LevelPlan;

// Short names keep the table rows narrow: D marks a death row, N any other.
constexpr bool D = true;   // a death
constexpr bool N = false;

// offset, state, frames, speed, death, next (attacks and calls end in
// the stop, walk or run they came from)
const std::vector<KitModel>& models() {
  // Rows are listed in rising offset. AddModel takes the first row of a state as that state's
  // entry animation, and the first row's state for its fillers.
  static const std::vector<KitModel> table = {
      {7,
       15,   // leaper
       {{0, 8, 120, 0, N},
        {1, 1, 10, 0, N},
        {2, 2, 20, 12, N},
        {3, 3, 16, 40, N},
        {4, 5, 20, 10, N},
        {5, 6, 12, 50, N, 3},
        {6, 7, 20, 0, N, 7},
        {7, 9, 10, 0, N},
        {8, 12, 12, 0, N, 7},
        {20, 11, 20, 0, D},
        {21, 11, 20, 0, D},
        {22, 11, 20, 0, D}}},
      {8,
       18,   // rearing brute: states 0-9 at offsets 0-9
       {{0, 0, 20, 10, N},
        {1, 1, 10, 0, N},
        {2, 2, 10, 0, N},
        {3, 3, 16, 40, N},
        {4, 4, 10, 0, N},
        {5, 5, 20, 0, N, 1},
        {6, 6, 12, 0, N, 1},
        {7, 7, 12, 0, N, 4},
        {8, 8, 20, 0, N},
        {9, 9, 20, 0, D}}},
      {9,
       5,   // small flyer
       {{0, 1, 10, 0, N}, {1, 2, 10, 20, N}, {2, 3, 10, 20, N}, {3, 4, 10, 0, N}, {4, 5, 10, 0, D}}},
      {10,
       10,   // amphibian on land
       {{0, 1, 10, 0, N},
        {1, 2, 16, 30, N},
        {2, 3, 20, 10, N},
        {3, 4, 10, 0, N},
        {4, 5, 12, 0, N, 0},
        {11, 7, 20, 0, D}}},
      {11,
       10,   // amphibian in the water
       {{0, 1, 16, 20, N}, {1, 2, 12, 0, N, 0}, {4, 3, 20, 0, D}}},
      {12,
       22,   // stalkers 12 and 13: deaths at 7 and 8
       {{0, 1, 10, 0, N},
        {1, 2, 20, 12, N},
        {2, 3, 16, 40, N},
        {3, 4, 12, 0, N, 0},
        {4, 6, 20, 0, N, 0},
        {5, 7, 12, 0, N, 0},
        {7, 5, 20, 0, D},
        {8, 5, 20, 0, D}}},
      {13,
       22,
       {{0, 1, 10, 0, N},
        {1, 2, 20, 12, N},
        {2, 3, 16, 40, N},
        {3, 4, 12, 0, N, 0},
        {4, 6, 20, 0, N, 0},
        {5, 7, 12, 0, N, 0},
        {7, 5, 20, 0, D},
        {8, 5, 20, 0, D}}},
      {14,
       22,   // stalker 14: deaths at 4 and 5
       {{0, 1, 10, 0, N},
        {1, 2, 20, 12, N},
        {2, 3, 16, 40, N},
        {3, 4, 12, 0, N, 0},
        {4, 5, 20, 0, D},
        {5, 5, 20, 0, D},
        {6, 6, 20, 0, N, 0},
        {7, 7, 12, 0, N, 0}}},
      {16,
       26,   // small biter on land
       {{0, 1, 10, 0, N},
        {1, 2, 12, 20, N, 2},
        {2, 3, 12, 30, N},
        {3, 4, 12, 0, N, 0},
        {4, 6, 20, 0, N},
        {8, 5, 12, 0, D}}},
      {17,
       26,   // small biter in the water
       {{0, 1, 16, 16, N}, {1, 2, 12, 0, N, 0}, {2, 3, 12, 0, D}}},
      {18,
       14,   // giant
       {{0, 1, 10, 0, N},
        {1, 2, 20, 20, N},
        {2, 3, 16, 60, N},
        {3, 5, 20, 0, D},
        {4, 6, 20, 0, N, 0},
        {5, 7, 16, 0, N, 0},
        {6, 8, 40, 0, N}}},
      {19,
       24,   // pouncer
       {{0, 1, 10, 0, N},
        {1, 2, 20, 12, N},
        {2, 3, 16, 40, N},
        {3, 4, 12, 0, N, 0},
        {4, 6, 20, 0, N, 0},
        {5, 7, 12, 40, N, 2},
        {6, 8, 12, 0, N, 0},
        {9, 5, 20, 0, D},
        {10, 5, 20, 0, D},
        {11, 5, 20, 0, D}}},
  };
  return table;
}

// Returns plan.models.size() when no model has this object, so callers must compare the result
// against that size.
size_t model_index(const LevelPlan& plan, int16_t object) {
  for (size_t i = 0; i < plan.models.size(); ++i)
    if (plan.models[i].object == object) return i;
  return plan.models.size();
}

}   // namespace

const KitModel* FindModel(int16_t object) {
  for (const KitModel& m : models())
    if (m.object == object) return &m;
  return nullptr;
}

int16_t AnimOf(const LevelPlan& plan, int16_t object, int16_t offset) {
  const size_t i = model_index(plan, object);
  // Gives -1 when the object's model has not been added to the plan yet.
  return i < plan.models.size() ? int16_t(plan.models[i].first_anim + offset) : int16_t(-1);
}

int16_t AddCreature(LevelPlan& plan, int16_t object) {
  const KitModel* kit = FindModel(object);
  if (!kit) return -1;
  const int16_t first = AddModel(plan, *kit);
  // Object 17's death sits at offset 2. Its deactivate command runs once the held last frame is
  // reached.
  if (object == 17) plan.AddCommands(int16_t(first + 2), 1, {kAnimDeactivate});
  return first;
}

int16_t AddModel(LevelPlan& plan, const KitModel& kit_model) {
  const KitModel* kit = &kit_model;
  const int16_t object = kit->object;
  level_writer::ModelPlan model;
  model.object = object;
  model.mesh_count = kit->meshes;
  model.first_mesh = int16_t(plan.mesh_pointers.size());
  // Every mesh is the same cube of half size 96.
  for (int16_t i = 0; i < kit->meshes; ++i) plan.AddMesh(96);
  model.bone_index = int32_t(plan.bones.size());
  // Bones are four words for each mesh after the first, all zero, so every mesh hangs at the root.
  for (int16_t i = 1; i < kit->meshes; ++i) plan.bones.insert(plan.bones.end(), {0, 0, 0, 0});
  // frame_offset is in bytes: two per word already in plan.frames.
  model.frame_offset = int32_t(plan.frames.size() * 2);
  for (int16_t f = 0; f < 2; ++f) {
    const std::vector<int16_t> head = {-200, 200, -400, 0, -300, 300, 0, 0, 0, 0};
    plan.frames.insert(plan.frames.end(), head.begin(), head.end());
    for (int16_t i = 0; i < kit->meshes; ++i) plan.frames.insert(plan.frames.end(), {0, 0});
  }

  // Animations by offset, fillers in the gaps; frame numbers run on through
  // the model.
  int16_t count = 0;
  for (const KitAnim& a : kit->anims) count = std::max<int16_t>(count, int16_t(a.offset + 1));
  model.first_anim = int16_t(plan.anims.size());
  const int16_t filler_state = kit->anims.front().state;
  int16_t frame = 0;
  // Offsets with no row keep this filler: one frame in the first row's state, speed 0, looping on
  // itself.
  std::vector<KitAnim> by_offset(size_t(count), KitAnim{0, filler_state, 1, 0, false, -1});
  for (const KitAnim& a : kit->anims) by_offset[size_t(a.offset)] = a;
  for (int16_t o = 0; o < count; ++o) {
    const KitAnim& a = by_offset[size_t(o)];
    level_writer::AnimPlan anim;
    anim.frame_offset = model.frame_offset;
    anim.interval = 100;   // two key frames cover every animation
    anim.state = a.state;
    // Speed is stored in 16.16 fixed point, so 12 units per frame becomes 12 << 16.
    anim.speed = int32_t(a.speed) << 16;
    anim.first_frame = frame;
    // Frame numbers run on from the previous animation. The leaper's rest at offset 0 covers
    // frames 0-119, so offset 1 covers 120-129.
    anim.last_frame = int16_t(frame + a.frames - 1);
    // A row without next loops into its own animation.
    anim.next_anim = int16_t(model.first_anim + (a.next >= 0 ? a.next : o));
    // A death's next frame is its own last frame, so it holds there. Any other animation restarts
    // at its first frame.
    anim.next_frame = a.death ? anim.last_frame : frame;
    frame = int16_t(frame + a.frames);
    plan.anims.push_back(anim);
  }
  // The second pass is needed because next may name a later offset, whose first frame was unknown
  // in the first pass. For the leaper, offset 6 ends in offset 7.
  for (int16_t o = 0; o < count; ++o) {
    const KitAnim& a = by_offset[size_t(o)];
    if (a.next >= 0)
      plan.anims[size_t(model.first_anim + o)].next_frame = plan.anims[size_t(model.first_anim + a.next)].first_frame;
  }
  // Every animation but a death takes any goal state toward that state's
  // entry animation.
  for (int16_t o = 0; o < count; ++o) {
    const KitAnim& a = by_offset[size_t(o)];
    if (a.death) continue;
    const int16_t n = int16_t(model.first_anim + o);
    std::vector<int16_t> done;
    for (const KitAnim& b : kit->anims) {
      // Skips the animation's own state, and any state already given a change, so each goal state
      // maps to its first row. For stalker 12, state 5 goes to offset 7, not offset 8.
      if (b.state == a.state || std::find(done.begin(), done.end(), b.state) != done.end()) continue;
      done.push_back(b.state);
      // The range spans the whole animation, so the goal state is taken at any frame and enters at
      // the entry animation's first frame.
      const level_writer::AnimPlan& entry = plan.anims[size_t(model.first_anim + b.offset)];
      plan.AddStateChange(n, b.state,
                          {plan.anims[size_t(n)].first_frame, plan.anims[size_t(n)].last_frame,
                           int16_t(model.first_anim + b.offset), entry.first_frame});
    }
  }
  plan.models.push_back(model);
  return model.first_anim;
}

void SetBoxes(LevelPlan& plan, const std::vector<BoxSpec>& specs) {
  plan.boxes.clear();
  plan.overlaps.clear();
  for (auto& map : plan.zones)
    for (auto& table : map) table.clear();
  for (const BoxSpec& s : specs) {
    Box b{};
    b.x_min = s.x_min;
    b.x_max = s.x_max;
    b.z_min = s.z_min;
    b.z_max = s.z_max;
    b.floor = s.floor;
    // The blocked and blockable bits share the word with the overlap index, so the overlap list
    // must start below 0x4000.
    b.overlap_index = uint16_t(plan.overlaps.size() | s.bits);
    // A box without neighbours lists itself: every box needs a list.
    std::vector<uint16_t> list = s.neighbours;
    // The overlap entry is the box's own index, which is its position once pushed.
    if (list.empty()) list.push_back(uint16_t(plan.boxes.size()));
    for (size_t i = 0; i < list.size(); ++i)
      plan.overlaps.push_back(uint16_t(list[i] | (i + 1 == list.size() ? 0x8000 : 0)));
    plan.boxes.push_back(b);
    for (int m = 0; m < 2; ++m)
      for (int t = 0; t < 3; ++t) plan.zones[size_t(m)][size_t(t)].push_back(s.zone[m][t]);
  }
}

BoxSpec Box1(int32_t x_min, int32_t x_max, int32_t z_min, int32_t z_max, int16_t floor,
             std::vector<uint16_t> neighbours, int16_t zone, uint16_t bits) {
  return BoxSpec{x_min, x_max, z_min, z_max, floor, std::move(neighbours), {{zone, zone, zone}, {zone, zone, zone}},
                 bits};
}

void AssignSectorBoxes(LevelPlan& plan, int16_t room) {
  level_writer::RoomPlan& r = plan.rooms[size_t(room)];
  for (int16_t sx = 0; sx < r.x_size; ++sx) {
    for (int16_t sz = 0; sz < r.z_size; ++sz) {
      Sector& s = r.At(sx, sz);
      s.box = kNoBox;
      // Wall sectors (floor -127) keep kNoBox.
      if (s.floor == -127) continue;
      // The test point is the sector's centre: sector (2, 1) of a room at x = 0, z = 0 tests
      // (2560, 1536).
      const int32_t cx = r.x + sx * 1024 + 512, cz = r.z + sz * 1024 + 512;
      for (size_t i = 0; i < plan.boxes.size(); ++i) {
        const Box& b = plan.boxes[i];
        // The bounds are inclusive, so a centre on a shared edge goes to the lower-numbered box.
        if (cx >= b.x_min && cx <= b.x_max && cz >= b.z_min && cz <= b.z_max) {
          s.box = uint16_t(i);
          break;
        }
      }
    }
  }
}

}   // namespace creature_kit
