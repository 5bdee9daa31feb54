// Writes level files from code, for tests, fuzz seeds and benchmarks. A test
// fills a LevelPlan with the helpers below (rooms of sectors with walls,
// doorways, floor data, navigation boxes, models with animations, statics,
// sprites, items, cameras, sound sources) and writes it; every section of
// the file format is written, in order, from the plan's fields as they
// stand, so a test can also damage any field on purpose.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/world/level.h"

namespace level_writer {

struct RoomPlan {
  int32_t x = 0, z = 0;
  int32_t floor_bottom = 0, ceiling_top = 0;
  std::vector<int16_t> mesh;   // RoomMesh words
  std::vector<Portal> portals;
  int16_t z_size = 0, x_size = 0;
  std::vector<Sector> sectors;   // sector (x, z) at x * z_size + z
  int16_t ambient_shade = 0;
  std::vector<RoomLight> lights;
  std::vector<StaticMeshInstance> statics;
  int16_t flipped_room = -1;
  uint16_t flags = 0;

  Sector& At(int32_t sx, int32_t sz) { return sectors[size_t(sx * z_size + sz)]; }
};

struct AnimPlan {
  int32_t frame_offset = 0;   // byte offset into the frame words
  int16_t interval = 1;
  int16_t state = 0;
  int32_t speed = 0, acceleration = 0;
  int16_t first_frame = 0, last_frame = 0;
  int16_t next_anim = 0, next_frame = 0;
  int16_t change_count = 0, first_change = 0;
  int16_t command_count = 0, first_command = 0;
};

struct ModelPlan {   // an object-type record
  int32_t object = 0;
  int16_t mesh_count = 1;
  int16_t first_mesh = 0;
  int32_t bone_index = 0;
  int32_t frame_offset = 0;
  int16_t first_anim = 0;
};

struct StaticPlan {
  int32_t id = 0;
  StaticObject object{};
};

struct SpriteSequencePlan {
  int32_t id = 0;
  int16_t count = -1;   // negative: that many sprites
  int16_t first = 0;
};

struct ItemPlan {
  int16_t object = 0;
  int16_t room = 0;
  int32_t x = 0, y = 0, z = 0;
  int16_t yaw = 0;
  int16_t shade = -1;
  uint16_t flags = 0;
};

struct SoundPlan {
  std::array<int16_t, 256> lookup;   // sample info per effect, -1 none
  std::vector<uint8_t> infos;        // 8 bytes each
  std::vector<uint8_t> data;         // sample images
  std::vector<int32_t> offsets;      // one per sample, into data
};

struct LevelPlan {
  int32_t version = kLevelFileVersion;
  int32_t texture_pages = 1;   // each page filled with a test pattern
  std::vector<RoomPlan> rooms;
  std::vector<uint16_t> floor_words{0};   // word 0: "no floor data"
  std::vector<int16_t> mesh_words;
  std::vector<int32_t> mesh_pointers;   // byte offsets into mesh_words
  std::vector<AnimPlan> anims;
  std::vector<AnimStateChange> state_changes;
  std::vector<AnimRange> ranges;
  std::vector<int16_t> commands;
  std::vector<int32_t> bones;
  std::vector<int16_t> frames;
  std::vector<ModelPlan> models;
  std::vector<StaticPlan> statics;
  std::vector<ObjectTexture> object_textures;
  std::vector<SpriteTexture> sprite_textures;
  std::vector<SpriteSequencePlan> sprite_sequences;
  std::vector<CameraPoint> cameras;
  std::vector<SoundSource> sound_sources;
  std::vector<Box> boxes;
  std::vector<uint16_t> overlaps;
  // [map][table]: map 0 normal, 1 flipped; table 0 ground, 1 ground2, 2 fly.
  // An empty table is written as zeros, one per box.
  std::array<std::array<std::vector<int16_t>, 3>, 2> zones;
  std::vector<uint16_t> texture_anims;
  std::vector<ItemPlan> items;
  std::array<uint8_t, 32 * 256> shade_table;
  std::array<uint8_t, 768> palette;
  std::vector<CutSceneFrame> cut_scene_frames;
  std::vector<uint8_t> demo;
  SoundPlan sound;

  LevelPlan();   // no rooms; default shade table, palette and sound section

  // ---- Rooms ----
  // A room of x_size by z_size sectors at world (x, z), floor and ceiling
  // heights in world units (y grows downwards); the outer ring of sectors
  // are walls (no floor, no ceiling) when `walls` is set. Returns its number.
  int16_t AddRoom(int32_t x, int32_t z, int16_t x_size, int16_t z_size, int32_t floor, int32_t ceiling,
                  bool walls = true);
  // Opens the wall between room a and room b, which must lie side by side
  // along x (b's first column on a's last) at room-a sector row `sz`: a
  // portal record in each room and portal floor data in both wall sectors.
  void AddDoorway(int16_t a, int16_t b, int16_t sz);

  // ---- Floor data ----
  // Appends one sector's entries (each a header word and its body) and
  // points the sector at them; the last entry gets the end bit.
  void SetFloorData(int16_t room, int16_t sx, int16_t sz, std::vector<std::vector<uint16_t>> entries);

  // ---- Navigation ----
  // One 1024-square box under every walkable sector of every room, with
  // overlaps between boxes that share an edge and zones by connected area.
  void AddBoxesUnderWalkableSectors();
  // The same with each box at the floor a creature would stand on (over an
  // opening into the room below, that room's floor), and no overlap between
  // boxes whose floors differ by more than `max_step`: a creature keeps to
  // the floors it can step between.
  void AddBoxesUnderFloors(int32_t max_step);

  // ---- Models ----
  // A model of `meshes` cube meshes with `frames` key frames in one looping
  // animation in state `state`; returns its animation number.
  int16_t AddModel(int32_t object, int16_t meshes = 1, int16_t frames = 1, int16_t state = 0);
  // A further animation of `frames` frames using the model's first frame
  // data; returns its number.
  int16_t AddAnimation(int16_t frames, int16_t state, int32_t frame_offset);
  // A state change of animation `anim` toward `goal_state` over one range.
  void AddStateChange(int16_t anim, int16_t goal_state, AnimRange range);
  // Animation commands for `anim` (count commands in `words`).
  void AddCommands(int16_t anim, int16_t count, const std::vector<int16_t>& words);
  // A cube mesh; returns its mesh pointer index.
  int16_t AddMesh(int16_t half_size = 128);
  // The same cube with a normal at each corner instead of vertex shades, so
  // that a directional light (the inventory ring's) shades its faces.
  int16_t AddLitMesh(int16_t half_size = 128);
  void AddStatic(int32_t id, int16_t mesh, uint16_t flags = 0);
  // `count` sprites on page 0 as a sprite sequence for `id`; returns the first sprite.
  int16_t AddSprites(int32_t id, int16_t count);
  int16_t AddObjectTexture(uint16_t page = 0);

  // ---- Items and the rest ----
  int16_t AddItem(int16_t object, int16_t room, int32_t x, int32_t y, int32_t z, uint16_t flags = 0);
  // An item in the middle of sector (sx, sz) of `room`, standing on its floor.
  int16_t AddItemOnSector(int16_t object, int16_t room, int16_t sx, int16_t sz, uint16_t flags = 0);
  int16_t AddCamera(int16_t room, int32_t x, int32_t y, int32_t z, uint16_t flags = 0);
  int16_t AddSoundSource(int16_t effect, int32_t x, int32_t y, int32_t z, uint16_t flags = 0);

 private:
  void add_boxes(bool floors_below, int32_t max_step);
};

// Floor-data entries (header and body; SetFloorData sets the end bit).
std::vector<uint16_t> FloorSlope(int8_t tilt_x, int8_t tilt_z);
std::vector<uint16_t> CeilingSlope(int8_t tilt_x, int8_t tilt_z);
std::vector<uint16_t> PortalTo(int16_t room);
std::vector<uint16_t> DeadlyFloor();
// A trigger of `condition` with its trigger word and action words; the last
// action gets its end bit. Use TriggerAction / CameraAction for the actions.
std::vector<uint16_t> Trigger(int32_t condition, uint16_t trigger_word, std::vector<std::vector<uint16_t>> actions);
std::vector<uint16_t> TriggerAction(int32_t action, int32_t argument);
std::vector<uint16_t> CameraAction(int32_t camera, int32_t time, bool once, int32_t speed);

// Where each section starts in a written file, by section number 1-30
// (index 0 unused), and the file's total size.
struct LevelLayout {
  std::array<size_t, 31> section_start{};
  size_t size = 0;
};

std::vector<uint8_t> WriteLevel(const LevelPlan& plan, LevelLayout* layout = nullptr);

// Where level `level`'s file lies below the data root ("data/gym.qlv").
std::string LevelFilePath(int32_t level);
// Writes `plan` as level `level`'s file below the data root `root`.
void WriteLevelFile(const std::string& root, int32_t level, const LevelPlan& plan);
void WriteLevelBytes(const std::string& root, int32_t level, const std::vector<uint8_t>& bytes);

// A small playable level: one 4 x 4 room (2 x 2 floor inside its walls,
// floor at 0, ceiling at -2048), a player model and the player's item, boxes.
LevelPlan SmallLevel();
// A level with something in every section: two rooms with a doorway,
// slopes, a trigger and a deadly floor, several models with animations,
// state changes and commands, statics, sprites, items, cameras, sound
// sources, texture animations, cut-scene frames and demo data.
LevelPlan RichLevel();

}   // namespace level_writer
