// S_LoadLevel: reads a level file from front to back, one section reader after
// the other, into the game pool and the fixed level tables.
#include <cstdio>
#include <cstring>
#include <memory>

#include "kernel/world/effects.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/object_types.h"
#include "kernel/world/system.h"
#include "platform/file_io.h"
#include "platform/machine/files.h"
#include "platform/program_variant.h"
#include "platform/sound.h"

namespace {

// The pool is about to be reset: nothing may keep pointing into it, so a
// level that fails half-way leaves empty tables rather than stale ones.
void forget_pool_tables() {
  for (auto& page : texture_pages) page = nullptr;
  texture_page_count = 0;
  rooms = nullptr;
  room_count = 0;
  floor_words = nullptr;
  floor_word_count = 0;
  mesh_data = nullptr;
  mesh_word_count = 0;
  mesh_pointers = nullptr;
  mesh_pointer_count = 0;
  anim_records = nullptr;
  anim_count = 0;
  anim_changes = nullptr;
  anim_change_count = 0;
  anim_ranges = nullptr;
  anim_range_count = 0;
  anim_commands = nullptr;
  anim_command_count = 0;
  bone_words = nullptr;
  bone_word_count = 0;
  frame_words = nullptr;
  frame_word_count = 0;
  // Only the counts are reset here; the fixed arrays keep their old contents until the next level
  // overwrites them or LevelToProgramStart clears them.
  object_texture_count = 0;
  sprite_texture_count = 0;
  fixed_cameras = nullptr;
  fixed_camera_count = 0;
  sound_sources = nullptr;
  sound_source_count = 0;
  boxes = nullptr;
  box_count = 0;
  overlaps = nullptr;
  overlap_count = 0;
  for (int m = 0; m < 2; ++m) ground_zone[m] = ground2_zone[m] = fly_zone[m] = nullptr;
  texture_anim_ranges = nullptr;
  texture_anim_word_count = 0;
  cut_scene_frames = nullptr;
  cut_scene_frame_count = 0;
  demo_buffer = nullptr;
  demo_read_index = 0;
  demo_byte_count = 0;
  // The item and effect pools also live in the pool, so they are dropped with the other tables.
  ForgetItemPool();
  ForgetEffectPool();
}

// Closes the file on every return from S_LoadLevel, including the failures inside
// LoadLevelFromFile.
struct FileCloser {
  void operator()(std::FILE* fp) const { std::fclose(fp); }
};

}   // namespace

// Binds object_setup_routine so that ReadModels matches the plain SectionReader signature.
int32_t ReadModels(LevelFile* file) { return ReadModelSections(file, object_setup_routine); }

int32_t S_LoadLevel(const char* name, int32_t level) {
  const char* path = BuildDataPath(name);
  // The pool reset and table wipe happen before the file is opened, so a load that fails at any
  // later point leaves empty tables rather than stale ones.
  game_pool_reset();
  forget_pool_tables();
  std::unique_ptr<std::FILE, FileCloser> fp(MachineOpenFile(path, "rb"));
  // A file that cannot be opened ends the program instead of returning 0.
  if (!fp) {
    std::snprintf(message_buffer, sizeof message_buffer, "S_LoadLevel(): Could not open %s", path);
    S_ExitWithMessage(message_buffer);
  }
  return LoadLevelFromFile(fp.get(), path, level);
}

int32_t LoadLevelFromFile(std::FILE* fp, const char* path, int32_t level) {
  LevelFile file;
  LevelFileAttach(&file, fp, level);

  int32_t version = 0;
  if (!LevelReadI32(&file, &version)) return LevelFail("S_LoadLevel(): Level %d (%s) has no version", level, path);
  if (version != kLevelFileVersion) {
    std::snprintf(message_buffer, sizeof message_buffer, "Level %d (%s) is version %d (this game code is version %d)",
                  level, path, version, kLevelFileVersion);
    S_ExitWithMessage(message_buffer);
  }

  // ReadTexturePages returns the page count, and 0 counts as a failure. The 32-bit word after the
  // pages is read and then discarded.
  const int32_t pages = ReadTexturePages(&file);
  if (pages == 0) return 0;
  int32_t ignored = 0;
  if (!LevelReadI32(&file, &ignored)) return LevelFail("S_LoadLevel(): Level file is cut short");

  using SectionReader = int32_t (*)(LevelFile*);
  // Each reader consumes bytes from the current position, so this order must follow the file's.
  // Moving one entry would misread every section after it.
  static constexpr SectionReader kSections[] = {
      LoadRoom,                // rooms and floor data
      ReadModels,              // meshes .. object textures
      ReadSprites,             // sprite textures and sequences
      ReadCameraPoints,        // fixed cameras
      ReadSoundSources,        // sound sources
      LoadBoxes,               // boxes, overlaps, zones
      ReadTextureAnimations,   // animated texture ranges
      LoadItems,               // items
      ReadShadeTable,          // brightness table
      ReadPalette,             // palette
      ReadCutSceneFrames,      // cut-scene camera keys
      ReadDemoData,            // recorded demo input
      S_ReadLevelSamples,      // sound: the last section
  };
  // The first reader that fails stops the load with its reason left in message_buffer; sections
  // read before it stay in the pool.
  for (SectionReader read : kSections)
    if (read(&file) == 0) return 0;

  // The board receives the texture pages only after every section has been read.
  if (AccelActive() && board_pages_routine) board_pages_routine(texture_page_count);
  return 1;
}

int32_t LoadLevelByNumber(int32_t level) {
  // Bounds the number before it indexes level_file_names.
  if (level < 0 || level >= kLevelCount) return LevelFail("LoadLevelByNumber(): No level %d", level);
  return S_LoadLevel(level_file_names[level], level);
}

// Index 20 is the level titled "Title" in level_titles.
int32_t LoadTitleLevelData() { return S_LoadLevel(level_file_names[20], 20); }

Sector* RoomSectorAt(const Room& room, int32_t x, int32_t z) {
  // The shift turns world offsets into 1024-unit sectors, and int64 keeps the subtraction from
  // overflowing. For example, with room.x 2048, x 5000 gives 2952 >> 10 = 2, and x 1000 gives a
  // negative index that is clamped to 0.
  int64_t sx = (int64_t(x) - room.x) >> 10;
  int64_t sz = (int64_t(z) - room.z) >> 10;
  if (sx < 0) sx = 0;
  if (sx >= room.x_size) sx = room.x_size - 1;
  if (sz < 0) sz = 0;
  if (sz >= room.z_size) sz = room.z_size - 1;
  // Sectors are laid out column by column: x * z_size + z.
  return &room.sectors[int32_t(sx) * room.z_size + int32_t(sz)];
}

// Also zeroes the fixed tables, whose contents forget_pool_tables leaves in place.
void LevelToProgramStart() {
  forget_pool_tables();
  std::memset(static_types, 0, sizeof static_types);
  std::memset(object_textures, 0, sizeof object_textures);
  std::memset(sprite_textures, 0, sizeof sprite_textures);
  std::memset(brightness_table, 0, sizeof brightness_table);
  std::memset(brightness_table_transposed, 0, sizeof brightness_table_transposed);
  std::memset(underwater_palette, 0, sizeof underwater_palette);
  underwater_palette_shown = 0;
}
