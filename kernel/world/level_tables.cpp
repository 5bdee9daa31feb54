// The fixed level tables and the data-path helpers. They live apart from
// the loader so that a program that reads only some sections (the
// installer) does not take in the whole loader and what it calls.
#include <cstdio>
#include <cstring>

#include "kernel/world/level.h"
#include "kernel/world/object_types.h"

// One entry per object type; the collision pass reads an item's collision routine from here after
// checking that its object number lies between 0 and kObjectTypeCount.
ObjectType object_types[kObjectTypeCount];
void (*object_setup_routine)() = nullptr;
bool (*object_needs_no_model_routine)(int32_t object) = nullptr;

uint8_t* texture_pages[kMaxTexturePages];
void (*board_palette_routine)() = nullptr;
void (*board_pages_routine)(int32_t page_count) = nullptr;
int32_t texture_page_count = 0;
// LoadRoom sets room_count only after the rooms it counts have been read; a load that fails
// partway leaves it at the rooms read so far, and the room checks walk only that many.
Room* rooms = nullptr;
int16_t room_count = 0;
// Floor data as 16-bit words bounded by floor_word_count; each sector's floor_index points into
// it, and the room checks treat an index of 0 as a sector with no floor data.
uint16_t* floor_words = nullptr;
int32_t floor_word_count = 0;
int16_t* mesh_data = nullptr;
int32_t mesh_word_count = 0;
int16_t** mesh_pointers = nullptr;
int32_t mesh_pointer_count = 0;
AnimRecord* anim_records = nullptr;
int32_t anim_count = 0;
AnimStateChange* anim_changes = nullptr;
int32_t anim_change_count = 0;
AnimRange* anim_ranges = nullptr;
int32_t anim_range_count = 0;
int16_t* anim_commands = nullptr;
int32_t anim_command_count = 0;
int32_t* bone_words = nullptr;
int32_t bone_word_count = 0;
int16_t* frame_words = nullptr;
int32_t frame_word_count = 0;
StaticObject static_types[kMaxStaticTypes];
ObjectTexture object_textures[kMaxObjectTextures];
int32_t object_texture_count = 0;
SpriteTexture sprite_textures[kMaxSpriteTextures];
int32_t sprite_texture_count = 0;
CameraPoint* fixed_cameras = nullptr;
int32_t fixed_camera_count = 0;
SoundSource* sound_sources = nullptr;
int32_t sound_source_count = 0;
Box* boxes = nullptr;
int32_t box_count = 0;
uint16_t* overlaps = nullptr;
int32_t overlap_count = 0;
int16_t* ground_zone[2];
int16_t* ground2_zone[2];
int16_t* fly_zone[2];
uint16_t* texture_anim_ranges = nullptr;
int32_t texture_anim_word_count = 0;
uint8_t brightness_table[32 * 256];
uint8_t brightness_table_transposed[256 * 32];
uint8_t underwater_palette[256 * 3];
int32_t underwater_palette_shown = 0;
CutSceneFrame* cut_scene_frames = nullptr;
int16_t cut_scene_frame_count = 0;
uint8_t* demo_buffer = nullptr;
int32_t demo_read_index = 0;
int32_t demo_byte_count = 0;

const char* const level_file_names[kLevelCount] = {
    "data\\gym.qlv",      "data\\level1.qlv",  "data\\level2.qlv",  "data\\level3a.qlv",  "data\\level3b.qlv",
    "data\\level4.qlv",   "data\\level5.qlv",  "data\\level6.qlv",  "data\\level7a.qlv",  "data\\level7b.qlv",
    "data\\level8a.qlv",  "data\\level8b.qlv", "data\\level8c.qlv", "data\\level10a.qlv", "data\\level10b.qlv",
    "data\\level10c.qlv", "data\\cut1.qlv",    "data\\cut2.qlv",    "data\\cut3.qlv",     "data\\cut4.qlv",
    "data\\title.qlv",    "data\\current.qlv",
};

// Overwrites name from its first '.', or from its end when it has none, with a dot and exactly
// three characters of extension, then a terminator, so the buffer needs four spare characters past
// that point. For example, data\level1.qlv with "sav" becomes data\level1.sav, and the pointer
// returned is to its new terminator.
char* ReplaceFileExtension(char* name, const char* extension) {
  char* dot = std::strchr(name, '.');
  if (dot == nullptr) dot = name + std::strlen(name);
  dot[0] = '.';
  dot[1] = extension[0];
  dot[2] = extension[1];
  dot[3] = extension[2];
  dot[4] = '\0';
  return dot + 4;
}
