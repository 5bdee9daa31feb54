// The level in memory: the records a level file holds and the tables the
// loader fills, and the loader's entry points. Variable-length tables live in
// the game pool and become invalid at the next pool reset; the fixed tables
// are overwritten by the next level.
//
// Every table comes with its element count so that readers of level data can
// bound what they index (a level file is outside input).
#pragma once
#include <cstdint>

#include "kernel/world/level_file.h"

constexpr int32_t kLevelFileVersion = 32;
constexpr int32_t kMaxTexturePages = 32;
constexpr int32_t kTexturePageBytes = 256 * 256;
constexpr int32_t kMaxRooms = 1024;
constexpr int32_t kMaxStaticTypes = 50;
constexpr int32_t kMaxObjectTextures = 2048;
constexpr int32_t kMaxSpriteTextures = 512;
constexpr int32_t kMaxLevelItems = 256;
constexpr int32_t kDemoBufferBytes = 36000;
constexpr int32_t kLevelCount = 22;
constexpr uint8_t kNoRoom = 255;       // a sector's room below / above: none
constexpr uint16_t kNoBox = 0xffff;    // a sector without a navigation box
constexpr int16_t kNoFloor = -32512;   // height of a missing floor or ceiling
// Positions taken from files (items, a demo's start, a savegame) lie within
// this of the origin on every axis: far enough for any level, near enough
// that differences and offsets of positions stay within int32.
constexpr int32_t kWorldCoordinateLimit = 1 << 28;
inline bool InsideWorld(int32_t x, int32_t y, int32_t z) {
  auto in = [](int32_t v) { return v >= -kWorldCoordinateLimit && v <= kWorldCoordinateLimit; };
  return in(x) && in(y) && in(z);
}

struct Portal {   // 32 bytes in the file
  int16_t adjoining_room;
  int16_t normal_x, normal_y, normal_z;
  struct Corner {
    int16_t x, y, z;
  } corners[4];
};

struct Sector {           // 8 bytes, the same in the file and in memory
  uint16_t floor_index;   // first floor-data word; 0 = none
  uint16_t box;           // navigation box; kNoBox = none
  uint8_t room_below;     // kNoRoom = none
  int8_t floor;           // height in units of 256
  uint8_t room_above;
  int8_t ceiling;
};

struct RoomLight {   // 18 bytes in the file
  int32_t x, y, z;
  int16_t intensity;
  int32_t falloff;
};

struct StaticMeshInstance {   // 18 bytes in the file
  int32_t x, y, z;
  int16_t yaw;
  int16_t shade;
  uint16_t static_id;
};

constexpr uint16_t kRoomWater = 0x1;

struct Room {                    // 68 bytes as the pool budget counts it
  int16_t* mesh;                 // RoomMesh words
  Portal* portals;               // null when the room has none
  Sector* sectors;               // x_size * z_size, sector (x, z) at x * z_size + z
  RoomLight* lights;             // null when none
  StaticMeshInstance* statics;   // null when none
  int32_t x, y, z;               // grid corner; y is always 0
  int32_t floor_bottom;
  int32_t ceiling_top;
  int16_t z_size;
  int16_t x_size;
  int16_t ambient_shade;
  int16_t light_count;
  int16_t static_count;
  int16_t bound_left, bound_right, bound_top, bound_bottom;   // room drawer's
  int16_t in_draw_list;
  int16_t first_item;     // -1 none
  int16_t first_effect;   // -1 none
  int16_t flipped_room;   // -1 none
  uint16_t flags;         // kRoomWater
  int16_t portal_count;
  int32_t mesh_word_count;
};

struct AnimRecord {     // 32 bytes in the file
  int16_t* frame_ptr;   // first key frame in frame_words
  int16_t interval;
  int16_t state;
  int32_t speed;          // 16.16
  int32_t acceleration;   // 16.16
  int16_t first_frame, last_frame;
  int16_t next_anim, next_frame;
  int16_t change_count, first_change;
  int16_t command_count, first_command;
  int32_t frame_offset;   // byte offset of frame_ptr in frame_words, as in the file
};

struct AnimStateChange {   // 6 bytes
  int16_t goal_state;
  int16_t range_count;
  int16_t first_range;
};

struct AnimRange {   // 8 bytes
  int16_t first_frame, last_frame;
  int16_t next_anim, next_frame;
};

constexpr uint16_t kStaticNoCollision = 0x1;

struct StaticObject {          // 32 bytes in the file (with its id)
  int16_t mesh;                // index into mesh_pointers (or a sprite)
  int16_t visibility_box[6];   // x min, x max, y min, y max, z min, z max
  int16_t collision_box[6];
  uint16_t flags;
};

struct ObjectTexture {   // 20 bytes
  uint16_t attribute;    // 0 opaque, 1 colour-0 texels transparent
  uint16_t page;
  struct {
    uint16_t u, v;
  } corners[4];   // texel position in the high byte
};

struct SpriteTexture {   // 16 bytes
  uint16_t page;
  uint8_t u, v;
  uint16_t width, height;   // texels x 256
  int16_t left, top, right, bottom;
};

struct CameraPoint {   // 16 bytes
  int32_t x, y, z;
  int16_t room;
  uint16_t flags;
};

struct SoundSource {   // 16 bytes
  int32_t x, y, z;
  int16_t effect;
  uint16_t flags;
};

struct Box {   // 20 bytes
  int32_t z_min, z_max;
  int32_t x_min, x_max;
  int16_t floor;
  uint16_t overlap_index;   // bits 0-13 first overlap word, 0x4000 blocked, 0x8000 blockable
};
constexpr uint16_t kBoxOverlapMask = 0x3fff;
constexpr uint16_t kBoxBlocked = 0x4000;
constexpr uint16_t kBoxBlockable = 0x8000;

struct CutSceneFrame {   // 16 bytes
  int16_t target_x, target_y, target_z;
  int16_t camera_x, camera_y, camera_z;
  int16_t fov;
  int16_t roll;
};

// ---- Tables the loader fills ----
extern uint8_t* texture_pages[kMaxTexturePages];
// The accelerator sits above the world: with the board on, the loader hands
// it the level's palette and texture pages through these, which the game
// points at AccelLoadPalette and AccelLoadLevelTextures at program start
// (null: no board to feed).
extern void (*board_palette_routine)();
extern void (*board_pages_routine)(int32_t page_count);
extern int32_t texture_page_count;

extern Room* rooms;
extern int16_t room_count;
extern uint16_t* floor_words;
extern int32_t floor_word_count;

extern int16_t* mesh_data;
extern int32_t mesh_word_count;
extern int16_t** mesh_pointers;
extern int32_t mesh_pointer_count;
extern AnimRecord* anim_records;
extern int32_t anim_count;
extern AnimStateChange* anim_changes;
extern int32_t anim_change_count;
extern AnimRange* anim_ranges;
extern int32_t anim_range_count;
extern int16_t* anim_commands;
extern int32_t anim_command_count;
extern int32_t* bone_words;
extern int32_t bone_word_count;
extern int16_t* frame_words;
extern int32_t frame_word_count;

extern StaticObject static_types[kMaxStaticTypes];
extern ObjectTexture object_textures[kMaxObjectTextures];
extern int32_t object_texture_count;
extern SpriteTexture sprite_textures[kMaxSpriteTextures];
extern int32_t sprite_texture_count;

extern CameraPoint* fixed_cameras;
extern int32_t fixed_camera_count;
extern SoundSource* sound_sources;
extern int32_t sound_source_count;

extern Box* boxes;
extern int32_t box_count;
extern uint16_t* overlaps;
extern int32_t overlap_count;
// Index 0: the normal map, 1: the flipped map.
extern int16_t* ground_zone[2];
extern int16_t* ground2_zone[2];
extern int16_t* fly_zone[2];

extern uint16_t* texture_anim_ranges;
extern int32_t texture_anim_word_count;

extern uint8_t brightness_table[32 * 256];              // row * 256 + colour
extern uint8_t brightness_table_transposed[256 * 32];   // colour * 32 + row
// level_palette (6-bit red, green, blue) lives in platform/palette.h.
extern uint8_t underwater_palette[256 * 3];
extern int32_t underwater_palette_shown;

extern CutSceneFrame* cut_scene_frames;
extern int16_t cut_scene_frame_count;
extern uint8_t* demo_buffer;
extern int32_t demo_read_index;
extern int32_t demo_byte_count;

extern const char* const level_file_names[kLevelCount];

// ---- Loader ----
// Reads every section of the level file; 1 when all were read, 0 when a
// section failed (reason in message_buffer). A missing file or a wrong version
// ends the program.
int32_t S_LoadLevel(const char* name, int32_t level);
int32_t LoadLevelByNumber(int32_t level);
int32_t LoadTitleLevelData();
// The sections from the version on, read from an open file; S_LoadLevel's
// body, also used by tools that hold the file already.
int32_t LoadLevelFromFile(std::FILE* fp, const char* path, int32_t level);

char* ReplaceFileExtension(char* name, const char* extension);

// Section readers, in file order.
int32_t ReadTexturePages(LevelFile* file);
int32_t LoadRoom(LevelFile* file);
int32_t ReadModels(LevelFile* file);
// ReadModels with the object set-up it runs once the object types are read
// (object_setup_routine; null for none, as the installer reads them).
int32_t ReadModelSections(LevelFile* file, void (*setup_types)());
int32_t ReadSprites(LevelFile* file);
int32_t ReadCameraPoints(LevelFile* file);
int32_t ReadSoundSources(LevelFile* file);
int32_t LoadBoxes(LevelFile* file);
int32_t ReadTextureAnimations(LevelFile* file);
int32_t LoadItems(LevelFile* file);
int32_t ReadShadeTable(LevelFile* file);
int32_t ReadPalette(LevelFile* file);
int32_t ReadCutSceneFrames(LevelFile* file);
int32_t ReadDemoData(LevelFile* file);
// The sound section (the file's last): the sample map, sample infos, sample
// data and offsets, into the sound layer's tables (platform/sound.h). 1 when
// read.
int32_t S_ReadLevelSamples(LevelFile* file);

// Checks the arguments of every trigger action in the floor data against
// what the level holds (items, cameras, flip switches...); a section failure
// when one is out of range. Run once the items are known.
int32_t CheckTriggerTargets();

// The sector of `room` under world x, z, clamped to the room's grid (every
// item and effect stays in its room's grid this way, even one pushed past it).
Sector* RoomSectorAt(const Room& room, int32_t x, int32_t z);

void LevelToProgramStart();   // program-start values of the level tables
