/*
 * Plays the cut-scene levels and the recorded camera inside ordinary levels. PlayCutScene prepares
 * the level, lets the scene table override the origin actor 77 set, then alternates
 * RunCutSceneFrames and DrawCutsceneFrame until the keys run out or the inventory key is pressed.
 * Each logic frame runs item and effect controls and places the view from the current key, turned
 * by target_angle about camera_state.pos, which here holds the origin rather than an eye. The
 * actor routines share that origin: actor 77 sets it, and the others are placed on it or just
 * animated.
 */
#include "kernel/game/cutscene.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "kernel/game/game_flow.h"
#include "kernel/game/level_prepare.h"
#include "kernel/game/logic.h"
#include "kernel/world/camera.h"
#include "kernel/world/flip_map.h"
#include "kernel/world/item_animation.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_types.h"
#include "kernel/world/sectors.h"
#include "platform/cd_audio.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "render/display.h"
#include "render/geometry/maths.h"
#include "render/geometry/matrix.h"
#include "render/geometry/room_list.h"
#include "render/geometry/view_window.h"
#include "render/room_draw.h"

// Tick debt in units of kOneFrame per logic frame; negative means no frame is due yet.
int32_t cutscene_accumulator = 0;
int16_t cut_scene_level = 0;

namespace {

constexpr int32_t kOneFrame = 0x10000;
constexpr int32_t kFirstFrameTicks = 2;
constexpr int32_t kRequestPlayLevel2 = 2;
constexpr int16_t kObjectPlayer = 1;
constexpr int16_t kObjectOriginActor = 77;

struct SceneSetup {
  bool origin_from_table;   // else the whole origin comes from actor 77
  int32_t x, z;
  int16_t angle;
  int16_t music;
  bool flip;
};

// Levels 16-19, in order.
constexpr SceneSetup kScenes[] = {
    {true, 36668, 63180, -23312, 23, false},
    {true, 51962, 53760, 16380, 25, false},
    {false, 0, 0, 16384, 24, true},
    {false, 0, 0, 16384, 22, false},
};

struct Eye {
  int32_t target_x, target_y, target_z;
  int32_t eye_x, eye_y, eye_z;
};

// The key `frame` turned by `angle` about the origin and moved to it.
Eye PlaceKey(const CutSceneFrame& f, int32_t ox, int32_t oy, int32_t oz, int16_t angle) {
  // The key's x and z are turned by angle with sine and cosine in 2^14 units and added to the
  // origin; y is only offset.
  const int32_t c = Cosine(angle), s = Sine(angle);
  return Eye{
      ox + ((f.target_x * c + f.target_z * s) >> 14), oy + f.target_y, oz + ((f.target_z * c - f.target_x * s) >> 14),
      ox + ((f.camera_x * c + f.camera_z * s) >> 14), oy + f.camera_y, oz + ((f.camera_z * c - f.camera_x * s) >> 14)};
}

const CutSceneFrame* KeyAt(int32_t frame) {
  // Null when no keys are loaded or frame is out of range, which callers treat as nothing to show.
  if (cut_scene_frames == nullptr || frame < 0 || frame >= cut_scene_frame_count) return nullptr;
  return &cut_scene_frames[frame];
}

void SetView(const Eye& e, const CutSceneFrame& f) {
  SetFieldOfView(f.fov);
  SetViewLookAt(e.eye_x, e.eye_y, e.eye_z, e.target_x, e.target_y, e.target_z, f.roll);
}

Item* ItemAt(int16_t item_number) {
  if (items == nullptr || item_number < 0 || item_number >= kItemTableSize) return nullptr;
  return &items[item_number];
}

// Actor 77 shows the other form of two body parts in scenes 17 and 19.
void SwapActorMeshes() {
  // Swaps meshes 1 and 4 of the player and actor 77, so a second call puts them back.
  const ObjectType& player = object_types[kObjectPlayer];
  const ObjectType& actor = object_types[kObjectOriginActor];
  for (int32_t mesh : {1, 4}) {
    const int32_t a = player.first_mesh + mesh, b = actor.first_mesh + mesh;
    if (mesh_pointers == nullptr || a < 0 || b < 0 || a >= mesh_pointer_count || b >= mesh_pointer_count) continue;
    int16_t* kept = mesh_pointers[a];
    mesh_pointers[a] = mesh_pointers[b];
    mesh_pointers[b] = kept;
  }
}

}   // namespace

void CutSceneToProgramStart() {
  cutscene_accumulator = 0;
  cut_scene_frame = 0;
  cut_scene_level = 0;
  cut_scene_origin = CutSceneOrigin{};
}

int32_t PlayCutScene(int32_t level) {
  cut_scene_level = int16_t(level);
  // The scene's level takes the pool, whatever was kept there before.
  title_level_in_memory = 0;
  // A failed preparation asks for level 2 instead; success returns kRequestLevelComplete ORed with
  // the level.
  if (!PrepareLevel(level)) return kRequestPlayLevel2;
  CollectCutSceneRooms();

  // The actors' set-up ran inside PrepareLevel: actor 77 has given the
  // origin; the table overrides what it fixes for the scene.
  if (level >= kFirstCutSceneLevel && level <= kLastCutSceneLevel) {
    const SceneSetup& scene = kScenes[level - kFirstCutSceneLevel];
    if (scene.origin_from_table) {
      camera_state.pos.x = scene.x;
      camera_state.pos.z = scene.z;
    }
    camera_state.target_angle = scene.angle;
    if (scene.flip) ToggleFlipRooms();
    S_StartMusicTrack(scene.music);
  }

  cut_scene_frame = 0;
  // Effects are off while the frames run and the old setting returns afterwards, when all voices
  // are silenced.
  const int32_t sound_was = sound_enabled;
  sound_enabled = 0;
  // The first pass pays kFirstFrameTicks, later ones the count DrawCutsceneFrame returns.
  for (int32_t ticks = kFirstFrameTicks; RunCutSceneFrames(ticks) == 0;) ticks = DrawCutsceneFrame();

  S_EndMusic();
  sound_enabled = sound_was;
  S_SilenceAllVoices();
  level_finished = 1;
  S_SaveBackgroundDimmed(1);
  return kRequestLevelComplete | level;
}

void CollectCutSceneRooms() {
  // Rooms named as some room's flipped_room are left out; the rest go into room_list in index
  // order.
  room_list_count = 0;
  if (rooms == nullptr) return;
  for (int32_t i = 0; i < room_count; ++i) rooms[i].in_draw_list = 0;
  for (int32_t i = 0; i < room_count; ++i) {
    const int16_t flipped = rooms[i].flipped_room;
    if (flipped >= 0 && flipped < room_count) rooms[flipped].in_draw_list = 1;
  }
  // The list holds kRoomListSize rooms; a larger scene shows its first ones.
  for (int32_t i = 0; i < room_count && room_list_count < kRoomListSize; ++i) {
    if (rooms[i].in_draw_list == 0) room_list[room_list_count++] = int16_t(i);
  }
  // The marks go back to their between-frames value.
  for (int32_t i = 0; i < room_count; ++i) rooms[i].in_draw_list = 0;
}

int32_t RunCutSceneFrames(int32_t ticks) {
  // No limit on the ticks one frame may pay for; only the sum is held
  // within its 32 bits.
  const int64_t owed = int64_t(cutscene_accumulator) + int64_t(ticks) * cutscene_rate;
  // Accumulator -0x8000 with 2 ticks at rate 0x8000 gives 0x8000, so one logic frame runs and
  // leaves -0x8000.
  cutscene_accumulator = int32_t(std::clamp<int64_t>(owed, INT32_MIN, INT32_MAX));
  if (cutscene_accumulator < 0) return 0;
  while (cutscene_accumulator >= 0) {
    ReadInput();
    // Returns 1 on the inventory key or after the last key; the counter advances only after that
    // key's view is set.
    if (input_bits & kInputInventory) return 1;
    RunActiveItemControls();
    RunActiveEffectControls();
    ApplyCutSceneFrame();
    // A list of no keys is over at once.
    if (++cut_scene_frame >= cut_scene_frame_count) return 1;
    cutscene_accumulator -= kOneFrame;
  }
  return 0;
}

void ApplyCutSceneFrame() {
  const CutSceneFrame* f = KeyAt(cut_scene_frame);
  if (f == nullptr) return;
  // Here camera_state.pos holds the origin, not an eye, and target_angle its turn.
  const RoomPoint& o = camera_state.pos;
  SetView(PlaceKey(*f, o.x, o.y, o.z, camera_state.target_angle), *f);
}

void CutSceneCameraInLevel() {
  // The recorded camera holds on its last key rather than ending; eye and target go into
  // camera_state for the rest of the frame, and the room follows the eye.
  ++cut_scene_frame;
  if (cut_scene_frame >= cut_scene_frame_count) cut_scene_frame = int16_t(cut_scene_frame_count - 1);
  const CutSceneFrame* f = KeyAt(cut_scene_frame);
  if (f == nullptr) return;
  const CutSceneOrigin& o = cut_scene_origin;
  const Eye e = PlaceKey(*f, o.x, o.y, o.z, o.angle);
  CameraState& c = camera_state;
  c.target.x = e.target_x;
  c.target.y = e.target_y;
  c.target.z = e.target_z;
  c.pos.x = e.eye_x;
  c.pos.y = e.eye_y;
  c.pos.z = e.eye_z;
  SetView(e, *f);
  FindSector(c.pos.x, c.pos.y, c.pos.z, &c.pos.room);
}

void CutSceneActorSetsOrigin(int16_t item_number) {
  Item* item = ItemAt(item_number);
  if (item == nullptr) return;
  ActivateItem(item_number);
  // This actor's position becomes the origin for every later actor and key; levels 17 and 19 also
  // swap its meshes.
  camera_state.pos.x = item->pose.x;
  camera_state.pos.y = item->pose.y;
  camera_state.pos.z = item->pose.z;
  camera_state.pos.room = item->room;
  item->pose.yaw = 0;
  if (cut_scene_level == 17 || cut_scene_level == 19) SwapActorMeshes();
}

void CutSceneActorInit(int16_t item_number) {
  Item* item = ItemAt(item_number);
  if (item == nullptr) return;
  ActivateItem(item_number);
  item->pose.yaw = 0;
}

void CutSceneActorAtOrigin(int16_t item_number) {
  Item* item = ItemAt(item_number);
  if (item == nullptr) return;
  // Put on the origin with its turn on each call, then animated.
  item->pose.yaw = camera_state.target_angle;
  item->pose.x = camera_state.pos.x;
  item->pose.y = camera_state.pos.y;
  item->pose.z = camera_state.pos.z;
  AdvanceItemAnimation(item);
}

void CutSceneActorAnimate(int16_t item_number) {
  if (Item* item = ItemAt(item_number)) AdvanceItemAnimation(item);
}
