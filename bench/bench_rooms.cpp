// Game frames of writer-made levels at 640x480 through the whole software
// path: the walk through the portals, the room and item meshes, the sort and
// the rasteriser.
//
// The play scenes stand for real play: four rooms in a row joined by wide
// doorways, seen down their length, one of them a water room, with textured
// (some masked) floors, walls and ceilings, creatures, pickups and room
// sprites. Their tessellation and creature count are chosen so that about
// 500, 1,500, 2,800 or 5,000 polygons are submitted per frame; 2,800
// submitted leaves about 1,500 drawn after culling (1,555), the "1,500
// visible polygons" frame of the renderer's speed goal. Each reports the
// frame time, the polygons submitted, the primitives drawn, the pixels the
// rasteriser wrote and the time per pixel; the 640x480 copy beside them is
// the yardstick measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "bench/alloc_count.h"
#include "bench/bench_baseline.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/system.h"
#include "platform/machine/files.h"
#include "render/draw_list.h"
#include "render/geometry/matrix.h"
#include "render/raster.h"
#include "render/room_draw.h"
#include "tests/support/level_writer.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/render_fixture.h"
#include "tests/support/temp_dir.h"

using namespace level_writer;

namespace {

BENCHMARK(BM_Memcpy640x480);

LevelPlan DoorwayScene() {
  LevelPlan plan;
  plan.AddRoom(0, 0, 4, 4, 0, -1024);
  plan.AddRoom(2048, 0, 4, 4, 0, -1024);
  plan.AddDoorway(0, 1, 1);
  plan.AddBoxesUnderWalkableSectors();
  const int16_t texture = plan.AddObjectTexture(0);
  plan.rooms[1].mesh = {4, 3072, -2048, 0, 4096, 3072, -2048, 4096,    4096, 3072, 0, 4096, 4096,    3072, 0,
                        0, 4096, 2,     0, 1,    2,    3,     texture, 3,    2,    1, 0,    texture, 0,    0};
  plan.AddModel(0, 1, 1);
  plan.AddItem(0, 0, 1536, 0, 2560);
  const int16_t anim = plan.AddModel(7, 2, 3);
  plan.anims[size_t(anim)].interval = 2;
  plan.anims[size_t(anim)].last_frame = 5;
  plan.AddItem(7, 1, 4096, -512, 1536);
  return plan;
}

// Loads `plan` as level 1 into a fresh program state; false (with the
// benchmark skipped) when it does not load.
bool LoadPlan(benchmark::State& state, const TempDir& dir, const LevelPlan& plan) {
  AllModulesToProgramStart();
  WriteLevelFile(dir.path(), 1, plan);
  MachineSetDataRoot(dir.path());
  game_pool_allocate();
  if (LoadLevelByNumber(1) != 1) {
    state.SkipWithError(message_buffer);
    game_pool_release();
    return false;
  }
  return true;
}

void BM_DoorwaySceneFrame640x480(benchmark::State& state) {
  TempDir dir;
  if (!LoadPlan(state, dir, DoorwayScene())) return;
  TestScreen screen(640, 480, 0);
  UseScreen(screen);
  items[1].frame = 1;   // between two key frames
  for (auto _ : state) {
    SetViewLookAt(1536, -512, 1536, 5000, -512, 1700, 0);
    S_ResetDrawList();
    DrawVisibleRooms(0);
    S_FlushDrawList();
    benchmark::DoNotOptimize(screen.pixels.data());
  }
  game_pool_release();
}
BENCHMARK(BM_DoorwaySceneFrame640x480);

// ---- The play scenes ----

constexpr int16_t kPlayRooms = 4;
constexpr int16_t kPlayRoomSectors = 6;   // 4 x 4 inner sectors inside a ring of walls
constexpr int32_t kPlayInner = 4096;      // inner width of a room in world units
constexpr int32_t kPlayHeight = 2048;
constexpr int16_t kDoorFirst = 1, kDoorLast = 3;   // the doorway's inner sector rows

// Quads along a room's side for about `polygons` polygons: every room has
// about 4 cells^2 quads; creatures fill up the rest.
int32_t CellsFor(int32_t polygons) {
  return std::max(2, int32_t(std::sqrt(double(polygons) * 0.85 / (4.0 * kPlayRooms))));
}

// Adds a grid of textured quads over one flat face of a room: the corner
// `origin` plus i/cells of `a` and j/rows of `b`, wound so the face looks
// toward the room's inside. Cells whose centre `skip` names are left open.
template <typename Skip>
int32_t AddSurface(RoomMeshBuilder& mesh, const int32_t (&origin)[3], const int32_t (&a)[3], const int32_t (&b)[3],
                   int32_t cells, int32_t rows, int16_t texture, Skip skip) {
  const int32_t first = int32_t(mesh.vertices.size() / 4);
  for (int32_t j = 0; j <= rows; ++j)
    for (int32_t i = 0; i <= cells; ++i) {
      int32_t p[3];
      for (int k = 0; k < 3; ++k) p[k] = origin[k] + a[k] * i / cells + b[k] * j / rows;
      // Shades vary over the room so the Gouraud steps are not all zero.
      const int16_t shade = int16_t(1200 + (p[0] * 7 + p[1] * 3 + p[2] * 5) % 4000);
      mesh.AddVertex(int16_t(p[0]), int16_t(p[1]), int16_t(p[2]), int16_t(std::abs(shade)));
    }
  int32_t quads = 0;
  for (int32_t j = 0; j < rows; ++j)
    for (int32_t i = 0; i < cells; ++i) {
      int32_t centre[3];
      for (int k = 0; k < 3; ++k)
        centre[k] = origin[k] + a[k] * (2 * i + 1) / (2 * cells) + b[k] * (2 * j + 1) / (2 * rows);
      if (skip(centre)) continue;
      const int32_t v0 = first + j * (cells + 1) + i;
      mesh.AddQuad(int16_t(v0), int16_t(v0 + 1), int16_t(v0 + cells + 2), int16_t(v0 + cells + 1), texture);
      ++quads;
    }
  return quads;
}

struct PlayScene {
  LevelPlan plan;
  int32_t submitted = 0;   // polygons handed to the inserters per frame
};

PlayScene BuildPlayScene(int32_t polygons) {
  const int32_t cells = CellsFor(polygons);
  PlayScene scene;
  LevelPlan& plan = scene.plan;
  plan.texture_pages = 2;
  for (int16_t r = 0; r < kPlayRooms; ++r)
    plan.AddRoom(r * kPlayInner, 0, kPlayRoomSectors, kPlayRoomSectors, 0, -kPlayHeight);
  for (int16_t r = 0; r + 1 < kPlayRooms; ++r)
    for (int16_t sz = kDoorFirst; sz <= kDoorLast; ++sz) plan.AddDoorway(r, int16_t(r + 1), sz);
  plan.rooms[2].flags |= kRoomWater;
  plan.AddBoxesUnderWalkableSectors();

  const int16_t plain = plan.AddObjectTexture(0);
  const int16_t masked = plan.AddObjectTexture(1);
  plan.object_textures[size_t(masked)].attribute = 1;
  const int16_t sprite = plan.AddSprites(kObjSmallMedipack, 1);

  const int32_t lo = 1024, hi = 1024 + kPlayInner, top = -kPlayHeight;
  const int32_t door_lo = kDoorFirst * 1024, door_hi = (kDoorLast + 1) * 1024;
  const int32_t rows = std::max(1, cells / 2);
  for (int16_t r = 0; r < kPlayRooms; ++r) {
    RoomMeshBuilder mesh;
    const auto solid = [](const int32_t(&)[3]) { return false; };
    // The wall toward the next room (and the one toward the previous) is
    // open where the doorway is.
    const bool door_east = r + 1 < kPlayRooms, door_west = r > 0;
    const auto east = [&](const int32_t(&c)[3]) { return door_east && c[2] > door_lo && c[2] < door_hi; };
    const auto west = [&](const int32_t(&c)[3]) { return door_west && c[2] > door_lo && c[2] < door_hi; };
    int32_t quads = 0;
    quads +=
        AddSurface(mesh, {lo, 0, hi}, {kPlayInner, 0, 0}, {0, 0, -kPlayInner}, cells, cells, plain, solid);   // floor
    quads += AddSurface(mesh, {lo, top, lo}, {kPlayInner, 0, 0}, {0, 0, kPlayInner}, cells, cells, plain,
                        solid);   // ceiling
    quads +=
        AddSurface(mesh, {lo, top, hi}, {kPlayInner, 0, 0}, {0, kPlayHeight, 0}, cells, rows, masked, solid);   // north
    quads +=
        AddSurface(mesh, {hi, top, lo}, {-kPlayInner, 0, 0}, {0, kPlayHeight, 0}, cells, rows, plain, solid);   // south
    quads +=
        AddSurface(mesh, {hi, top, hi}, {0, 0, -kPlayInner}, {0, kPlayHeight, 0}, cells, rows, plain, east);   // east
    quads +=
        AddSurface(mesh, {lo, top, lo}, {0, 0, kPlayInner}, {0, kPlayHeight, 0}, cells, rows, plain, west);   // west
    for (int16_t s = 0; s < 4; ++s) {
      const int32_t v = mesh.AddVertex(int16_t(lo + 600 + s * 900), -200, int16_t(lo + 500 + (s % 2) * 2800), 2500);
      mesh.AddSprite(int16_t(v), sprite);
    }
    plan.rooms[size_t(r)].mesh = mesh.Words();
    plan.rooms[size_t(r)].ambient_shade = 2000;
    scene.submitted += quads + 4;
  }

  // The player, in the first room in front of the camera.
  plan.AddModel(0, 1, 1);
  plan.AddItem(0, 0, lo + 1200, 0, lo + 1800);
  scene.submitted += 6;

  // Creatures of three meshes each, spread over the rooms; three kinds.
  const int16_t kinds[] = {7, 8, 12};
  for (int16_t kind : kinds) plan.AddModel(kind, 3, 1);
  // Every creature submits its three meshes of six faces.
  const int32_t creatures = std::clamp((polygons - scene.submitted - 8) / 18, 2, 200);
  for (int32_t i = 0; i < creatures; ++i) {
    const int16_t room = int16_t(i % kPlayRooms);
    const int32_t x = room * kPlayInner + lo + 400 + (i * 977) % (kPlayInner - 800);
    const int32_t z = lo + 400 + (i * 1531) % (kPlayInner - 800);
    plan.AddItem(kinds[i % 3], room, x, 0, z);
    scene.submitted += 18;
  }
  // Pickups lying about (drawn as sprites).
  for (int32_t i = 0; i < 8; ++i) {
    const int16_t room = int16_t(i % kPlayRooms);
    plan.AddItem(kObjSmallMedipack, room, room * kPlayInner + lo + 700 + i * 300, 0, lo + 2000 + (i % 3) * 500);
    scene.submitted += 1;
  }
  return scene;
}

void BM_PlaySceneFrame640x480(benchmark::State& state) {
  TempDir dir;
  const PlayScene scene = BuildPlayScene(int32_t(state.range(0)));
  if (!LoadPlan(state, dir, scene.plan)) return;
  TestScreen screen(640, 480, 0);
  UseScreen(screen);
  const auto frame = [] {
    // Down the row of rooms from the first one, a little above eye height.
    SetViewLookAt(1300, -1300, 2600, 4 * kPlayInner, -700, 2900, 0);
    S_ResetDrawList();
    DrawVisibleRooms(0);
    S_FlushDrawList();
  };
  frame();
  const int32_t primitives = draw_list_count;
  raster_pixels = 0;
  alloc_count::Stretch counted;
  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(screen.pixels.data());
    benchmark::ClobberMemory();
  }
  const int64_t allocated = counted.Stop();
  const double frames = double(std::max<int64_t>(state.iterations(), 1));
  state.counters["allocations_per_frame"] = double(allocated) / frames;
  const double pixels = double(raster_pixels) / frames;
  state.counters["submitted"] = double(scene.submitted);
  state.counters["primitives"] = double(primitives);
  state.counters["pixels"] = pixels;
  // The frame's time divided by its pixels (seconds; "1.5n" is 1.5 ns).
  state.counters["per_pixel"] =
      benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  game_pool_release();
}
BENCHMARK(BM_PlaySceneFrame640x480)->Arg(500)->Arg(1500)->Arg(2800)->Arg(5000)->Unit(benchmark::kMicrosecond);

}   // namespace
