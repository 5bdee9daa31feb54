// Fuzzes the level loader: any bytes as a level file must end in a loaded
// level, a section failure or the loader's fatal message, never a crash or
// an access outside the file or a table; a loaded level's meshes must draw
// without reading past their own words.
#include <cstdint>
#include <cstdio>

#include "kernel/game/game_flow.h"
#include "kernel/game/program_start.h"
#include "kernel/world/effects.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/system.h"
#include "platform/host/headless/headless.h"
#include "render/draw_list.h"
#include "render/geometry/matrix.h"
#include "render/geometry/view_window.h"
#include "render/mesh_draw.h"

#include <algorithm>
#include <vector>

namespace {

// Draws every object mesh and room mesh of the loaded level, each copied
// into a heap block of exactly its own words, so that a read past a mesh's
// end is caught by the address sanitizer rather than landing in the next
// mesh. The view has no rotation: every vertex projects to the middle of the
// window, nothing is culled, and every list of every mesh is read.
void DrawEveryMeshInItsOwnBlock() {
  static uint8_t screen[320 * 200];
  SetupViewWindow(0, 0, 320, 200, 10, 20480, 80, 320, screen);
  *matrix_top = FixedMatrix{};
  matrix_top->m[kM23] = 1000 << 14;
  std::vector<int64_t> starts;
  for (int32_t i = 0; i < mesh_pointer_count; ++i) starts.push_back(mesh_pointers[i] - mesh_data);
  std::sort(starts.begin(), starts.end());
  for (int32_t i = 0; i < mesh_pointer_count; ++i) {
    const int64_t start = mesh_pointers[i] - mesh_data;
    const auto next = std::upper_bound(starts.begin(), starts.end(), start);
    const int64_t end = next == starts.end() ? mesh_word_count : *next;
    const std::vector<int16_t> own(mesh_data + start, mesh_data + end);
    S_ResetDrawList();
    DrawObjectMesh(own.data());
  }
  for (int32_t r = 0; r < room_count; ++r) {
    const std::vector<int16_t> own(rooms[r].mesh, rooms[r].mesh + rooms[r].mesh_word_count);
    S_ResetDrawList();
    DrawRoomMesh(own.data());
  }
  S_ResetDrawList();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Pages are optional in the software-only program, so small inputs reach
  // every section.
  AllModulesToProgramStart();
  software_only_build = true;
  sound_enabled = 1;
  if (!game_pool_allocate()) return 0;
  std::FILE* fp = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (fp == nullptr) return 0;
  try {
    if (LoadLevelFromFile(fp, "data\\fuzz.qlv", 1)) DrawEveryMeshInItsOwnBlock();
  } catch (const HeadlessExit&) {
    // A fatal end: the exit freed the pool; the next input starts afresh.
  }
  std::fclose(fp);
  return 0;
}
