// A clean machine with the game pool allocated, the 60 Hz tick running and
// the sample world written into the test's data folder.
#pragma once
#include <cstdint>
#include <set>

#include "kernel/world/game_pool.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/object_types.h"
#include "platform/machine/timer_service.h"
#include "platform/platform.h"
#include "tests/support/machine_fixture.h"
#include "tools/sample_world/sample_world.h"

class SampleWorldFixture : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(game_pool_allocate());
    TimerAddEvent(60, TimerTick);
    sample_world::WriteSampleWorld(dir_.path());
  }
};

// Adds the flat colours (palette indices) of mesh `w` of the loaded level.
inline void AddFlatColoursOfMesh(const int16_t* w, std::set<int16_t>* colours) {
  w += 6 + 3 * w[5];                        // header, vertices
  w += 1 + (w[0] > 0 ? 3 * w[0] : -w[0]);   // normals or shades
  w += 1 + 5 * w[0];                        // textured quads
  w += 1 + 4 * w[0];                        // textured triangles
  for (int32_t q = 0; q < w[0]; ++q) colours->insert(w[1 + 5 * q + 4]);
  w += 1 + 5 * w[0];
  for (int32_t tri = 0; tri < w[0]; ++tri) colours->insert(w[1 + 4 * tri + 3]);
}

// The flat colours (palette indices) of `object`'s meshes in the loaded level.
inline std::set<int16_t> FlatColoursOfModel(int16_t object) {
  std::set<int16_t> colours;
  const ObjectType& t = object_types[object];
  for (int32_t m = 0; m < t.mesh_count; ++m) AddFlatColoursOfMesh(mesh_pointers[t.first_mesh + m], &colours);
  return colours;
}

// The animation that animation `rest` of the loaded level goes into toward
// goal state `goal`, or -1.
inline int16_t AnimTowardGoal(int16_t rest, int16_t goal) {
  const AnimRecord& a = anim_records[rest];
  for (int32_t c = 0; c < a.change_count; ++c) {
    const AnimStateChange& change = anim_changes[a.first_change + c];
    if (change.goal_state == goal && change.range_count > 0) return anim_ranges[change.first_range].next_anim;
  }
  return -1;
}
