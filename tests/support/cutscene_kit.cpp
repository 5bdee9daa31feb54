/*
 * Builds cut-scene levels with the level writer. CutSceneLevel places a 10 x 10 sector room so
 * that the scene origin falls on its actor sector, gives it a textured floor mesh and a flipped
 * twin, and adds the actors through AddActor. AddActor reuses a model already in the plan.
 * CircleKeys produces the camera keys a scene stores in the plan.
 */
#include "tests/support/cutscene_kit.h"

#include "kernel/world/object_ids.h"
#include "tests/support/mesh_builders.h"

namespace cutscene_kit {

namespace {

constexpr int16_t kRoomSectors = 10;
// Each actor model has this many meshes.
constexpr int16_t kActorMeshes = 5;   // meshes 1 and 4 are the ones scenes 17 and 19 swap

// A floor of 2 x 2-sector textured quads over the room's inner sectors.
std::vector<int16_t> FloorMesh(int16_t texture) {
  RoomMeshBuilder mesh;
  // Steps by two sectors while the quad still ends inside the walls: sx and sz run 1, 3, 5 and 7,
  // so 16 quads cover sectors 1-8.
  for (int16_t sx = 1; sx + 2 <= kRoomSectors - 1; sx += 2) {
    for (int16_t sz = 1; sz + 2 <= kRoomSectors - 1; sz += 2) {
      const int16_t x0 = int16_t(sx * 1024), x1 = int16_t((sx + 2) * 1024);
      const int16_t z0 = int16_t(sz * 1024), z1 = int16_t((sz + 2) * 1024);
      // sx + sz is always even, and bit 2 of it alternates between neighbouring quads, which gives
      // a checkerboard of two shades.
      const int16_t shade = int16_t(((sx + sz) & 2) ? 4096 : 6144);
      const int32_t a = mesh.AddVertex(x0, kFloorY, z0, shade);
      const int32_t b = mesh.AddVertex(x1, kFloorY, z0, shade);
      const int32_t c = mesh.AddVertex(x1, kFloorY, z1, shade);
      const int32_t d = mesh.AddVertex(x0, kFloorY, z1, shade);
      // The corners are listed in a, d, c, b order.
      mesh.AddQuad(int16_t(a), int16_t(d), int16_t(c), int16_t(b), texture);
    }
  }
  return mesh.Words();
}

}   // namespace

std::vector<CutSceneFrame> CircleKeys(int32_t count) {
  std::vector<CutSceneFrame> keys;
  for (int32_t i = 0; i < count; ++i) {
    // The eye moves in a straight line. Key 2 has step 128, which puts the eye at (-1408, -1056,
    // -960) with a roll of 64.
    const int16_t step = int16_t(i * 64);
    keys.push_back(CutSceneFrame{256, -384, 0,   // target
                                 int16_t(-1536 + step), int16_t(-1024 - step / 4), int16_t(-1024 + step / 2),
                                 14560,   // 80 degrees
                                 int16_t(i * 32)});
  }
  return keys;
}

int16_t AddActor(level_writer::LevelPlan& plan, int16_t object, int16_t room, int32_t x, int32_t y, int32_t z) {
  bool has_model = false;
  for (const auto& m : plan.models) has_model = has_model || m.object == object;
  // The model is added only once per object, so repeated actors of one object share it.
  if (!has_model) plan.AddModel(object, kActorMeshes, kActorFrames, 0);
  return plan.AddItem(object, room, x, y, z);
}

level_writer::LevelPlan CutSceneLevel(int32_t origin_x, int32_t origin_z, std::vector<CutSceneFrame> keys) {
  level_writer::LevelPlan plan;
  // origin_x >> 10 is the origin's sector. The room starts kActorX / 1024 = 5 sectors before it.
  // For origin_x = 40000 the room starts at 34816, and the actor stands at 40448, the centre of
  // sector 39.
  const int32_t room_x = ((origin_x >> 10) - kActorX / 1024) * 1024;
  const int32_t room_z = ((origin_z >> 10) - kActorZ / 1024) * 1024;
  const int16_t texture = plan.AddObjectTexture(0);
  const int16_t room = plan.AddRoom(room_x, room_z, kRoomSectors, kRoomSectors, kFloorY, -3072);
  plan.rooms[size_t(room)].mesh = FloorMesh(texture);
  plan.rooms[size_t(room)].ambient_shade = 4096;
  // The flipped room has the same footprint, with its floor at kFloorY - 512.
  const int16_t flipped = plan.AddRoom(room_x, room_z, kRoomSectors, kRoomSectors, kFloorY - 512, -3072);
  plan.rooms[size_t(room)].flipped_room = flipped;

  // This model has the actor mesh count and a single frame, so its meshes line up with actor 77's.
  plan.AddModel(kObjPistolAnims, kActorMeshes, 1, 0);
  const int32_t x = room_x + kActorX, z = room_z + kActorZ;
  AddActor(plan, 77, room, x, kFloorY, z);
  AddActor(plan, 78, room, x + 1024, kFloorY, z);
  AddActor(plan, 80, room, x - 1024, kFloorY, z + 1024);
  plan.AddBoxesUnderWalkableSectors();
  plan.cut_scene_frames = std::move(keys);
  return plan;
}

}   // namespace cutscene_kit
