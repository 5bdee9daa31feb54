// Section readers for cameras, sound sources, navigation boxes and zones,
// texture animations, the shade table, the palette, cut-scene frames and
// the demo data.
#include "kernel/world/game_pool.h"
#include "kernel/world/level.h"
#include "kernel/world/system.h"
#include "platform/palette.h"
#include "platform/program_variant.h"

namespace {

// Returns LevelFail's result directly, so each reader can end with `return cut_short("Name")` and
// report which section ran out.
int32_t cut_short(const char* reader) { return LevelFail("%s(): Level file is cut short", reader); }

// The count is read first and, only if that read succeeds, LevelHolds is asked whether that many
// records of `size` bytes still follow; a failed read never reaches the check.
bool read_count(LevelFile* file, int32_t* count, int32_t size) {
  return LevelReadI32(file, count) && LevelHolds(file, *count, size);
}

// A 16-byte camera record: three int32 coordinates at offsets 0, 4 and 8, a signed 16-bit word at
// 12 and an unsigned one at 14, filled in the member order of CameraPoint.
void parse_camera(CameraPoint* c, const uint8_t* b) {
  *c = {LoadI32(b), LoadI32(b + 4), LoadI32(b + 8), LoadI16(b + 12), LoadU16(b + 14)};
}

// Same 16-byte layout as a camera point, filled in the member order of SoundSource; the effect
// checked in ReadSoundSources comes from one of these fields.
void parse_sound_source(SoundSource* s, const uint8_t* b) {
  *s = {LoadI32(b), LoadI32(b + 4), LoadI32(b + 8), LoadI16(b + 12), LoadU16(b + 14)};
}

// A box's overlap list must start inside the overlap words and end (bit 15)
// before they do, and name only boxes that exist.
bool overlap_list_ok(uint32_t first) {
  // The low 15 bits name a box and bit 15 ends the list. For example, with box_count 6 and words
  // {3, 0x8005} from index 0: 3 is below 6, so the walk goes on; 5 is below 6 and bit 15 is set,
  // so the list is accepted.
  for (uint32_t at = first; at < uint32_t(overlap_count); ++at) {
    if ((overlaps[at] & 0x7fff) >= box_count) return false;
    if (overlaps[at] & 0x8000) return true;
  }
  // The walk reached the end of the overlap words without a bit-15 terminator, or `first` was
  // already past them; either way the list is refused.
  return false;
}

// Needs box_count, overlap_count and the rooms already loaded. Only the bits in kBoxOverlapMask
// are used as the start index; the remaining bits of overlap_index are not checked here.
int32_t check_box_references() {
  for (int32_t b = 0; b < box_count; ++b)
    if (!overlap_list_ok(boxes[b].overlap_index & kBoxOverlapMask))
      return LevelFail("LoadBoxes(): Box %d has a bad overlap list", b);
  for (int32_t r = 0; r < room_count; ++r) {
    const Room& room = rooms[r];
    const int32_t sectors = room.x_size * room.z_size;
    // One sector per grid cell, x_size × z_size per room; for example, a 4 × 5 room has sectors 0
    // to 19.
    for (int32_t s = 0; s < sectors; ++s) {
      const uint16_t box = room.sectors[s].box;
      // kNoBox marks a sector with no box; any other value must index the box table.
      if (box != kNoBox && box >= box_count) return LevelFail("LoadBoxes(): Room %d sector %d has box %d", r, s, box);
    }
  }
  return 1;
}

}   // namespace

int32_t ReadCameraPoints(LevelFile* file) {
  int32_t n = 0;
  if (!read_count(file, &n, 16)) return cut_short("ReadCameraPoints");
  // Cleared before the count is tested, so a level with no cameras leaves no pointer into an
  // earlier allocation.
  fixed_cameras = nullptr;
  if (n > 0) {
    fixed_cameras = game_malloc_records<CameraPoint>(n, 16, kMemCameras);
    CameraPoint* cameras = fixed_cameras;
    // The lambda captures a local copy of the pointer because a lambda cannot capture a
    // namespace-scope variable by copy.
    if (!LevelReadRecords(file, n, 16, [cameras](int64_t i, const uint8_t* b) { parse_camera(&cameras[i], b); }))
      return cut_short("ReadCameraPoints");
    // A point that a current uses keeps the current's strength in its room
    // field, so rooms are checked only for the points that camera triggers
    // show (once the floor data is read against the items).
  }
  // The count is published only after every record has been parsed.
  fixed_camera_count = n;
  return 1;
}

int32_t ReadSoundSources(LevelFile* file) {
  int32_t n = 0;
  if (!read_count(file, &n, 16)) return cut_short("ReadSoundSources");
  // Cleared first, as with the cameras, so an empty section leaves a null table.
  sound_sources = nullptr;
  if (n > 0) {
    sound_sources = game_malloc_records<SoundSource>(n, 16, kMemSoundFx);
    SoundSource* sources = sound_sources;
    if (!LevelReadRecords(file, n, 16, [sources](int64_t i, const uint8_t* b) { parse_sound_source(&sources[i], b); }))
      return cut_short("ReadSoundSources");
    // Effect numbers index the 256-entry sample map.
    for (int32_t i = 0; i < n; ++i)
      if (sources[i].effect < 0 || sources[i].effect > 255)
        return LevelFail("ReadSoundSources(): Source %d plays effect %d", i, sources[i].effect);
  }
  sound_source_count = n;
  return 1;
}

// Reads boxes, overlap words and zone tables in that order. The box count and the overlap count
// must both be positive; a zero count is refused like a short file.
int32_t LoadBoxes(LevelFile* file) {
  int32_t n = 0;
  if (!read_count(file, &n, 20) || n <= 0) return LevelFail("LoadBoxes(): Unable to load boxes");
  boxes = game_malloc_records<Box>(n, 20, kMemBoxes);
  Box* list = boxes;
  if (!LevelReadRecords(file, n, 20, [list](int64_t i, const uint8_t* b) {
        list[i] = {LoadI32(b), LoadI32(b + 4), LoadI32(b + 8), LoadI32(b + 12), LoadI16(b + 16), LoadU16(b + 18)};
      }))
    return LevelFail("LoadBoxes(): Unable to load boxes");
  box_count = n;

  // `n` is reused: from here on it holds the number of 16-bit overlap words.
  if (!read_count(file, &n, 2) || n <= 0) return LevelFail("LoadBoxes(): Unable to load box overlaps");
  overlaps = static_cast<uint16_t*>(game_malloc(n * 2, kMemOverlaps));
  if (!LevelReadWords16(file, reinterpret_cast<int16_t*>(overlaps), n))
    return LevelFail("LoadBoxes(): Unable to load box overlaps");
  overlap_count = n;

  // Pairs each zone array with its memory kind and with the name used in the error message.
  struct ZoneTable {
    int16_t** table;
    MemoryKind kind;
    const char* name;
  };
  const ZoneTable zones[3] = {{ground_zone, kMemGroundZone, "ground_zone"},
                              {ground2_zone, kMemGroundZone, "ground2_zone"},
                              {fly_zone, kMemFlyZone, "fly_zone"}};
  // The file holds six blocks of box_count words each: ground, ground2 and fly for map 0, then the
  // same three for map 1. The loop order must match this interleaving.
  for (int map = 0; map < 2; ++map) {
    for (const ZoneTable& zone : zones) {
      int16_t* words = static_cast<int16_t*>(game_malloc(box_count * 2, zone.kind));
      if (!LevelReadWords16(file, words, box_count)) return LevelFail("LoadBoxes(): Unable to load '%s'", zone.name);
      zone.table[map] = words;
    }
  }
  // Run last because it needs both box_count and overlap_count set.
  return check_box_references();
}

// Relies on object_texture_count, so object textures must be read first.
int32_t ReadTextureAnimations(LevelFile* file) {
  int32_t n = 0;
  if (!read_count(file, &n, 2)) return cut_short("ReadTextureAnimations");
  texture_anim_ranges = static_cast<uint16_t*>(game_malloc(n * 2, kMemAnimatingTextureRanges));
  if (!LevelReadWords16(file, reinterpret_cast<int16_t*>(texture_anim_ranges), n))
    return cut_short("ReadTextureAnimations");
  texture_anim_word_count = n;
  // An empty section has no range-count word, so there is nothing more to check.
  if (n == 0) return 1;
  // Range count, then per range k and k + 1 object texture numbers.
  const int16_t ranges = int16_t(texture_anim_ranges[0]);
  // Example: the words {1, 2, 7, 8, 9} give one range with k = 2. Textures 7, 8 and 9 end exactly
  // at n = 5, and `at` finishes at 5.
  int32_t at = 1;
  for (int32_t r = 0; r < ranges; ++r) {
    // No word is left for this range's k.
    if (at >= n) return LevelFail("ReadTextureAnimations(): Range %d is cut short", r);
    const int16_t k = int16_t(texture_anim_ranges[at++]);
    // The sum is widened to 64 bits so that a large k cannot wrap. k + 1 entries must fit before
    // the end.
    if (k < 0 || int64_t(at) + k + 1 > n) return LevelFail("ReadTextureAnimations(): Range %d is cut short", r);
    for (int32_t j = 0; j <= k; ++j)
      if (texture_anim_ranges[at + j] >= object_texture_count)
        return LevelFail("ReadTextureAnimations(): Range %d names texture %d", r, texture_anim_ranges[at + j]);
    at += k + 1;
  }
  // A negative count skips the loop above and is caught only here.
  if (ranges < 0) return LevelFail("ReadTextureAnimations(): Bad range count %d", ranges);
  return 1;
}

// brightness_table is 32 shade rows of 256 colours each. The transposed copy keeps the 32 shades
// of one colour together. For example, colour 5 at shade 3 moves from index 3·256+5 = 773 to index
// 5·32+3 = 163.
int32_t ReadShadeTable(LevelFile* file) {
  if (!LevelRead(file, brightness_table, sizeof brightness_table)) return cut_short("ReadShadeTable");
  // Colour 0 is transparent and stays 0 at every shade.
  for (int row = 0; row < 32; ++row) brightness_table[row * 256] = 0;
  // Runs after colour 0 has been zeroed, so the transposed copy also keeps 0 at every shade.
  for (int colour = 0; colour < 256; ++colour)
    for (int row = 0; row < 32; ++row)
      brightness_table_transposed[colour * 32 + row] = brightness_table[row * 256 + colour];
  return 1;
}

int32_t ReadPalette(LevelFile* file) {
  if (!LevelRead(file, level_palette, sizeof level_palette)) return cut_short("ReadPalette");
  // Entry 0 is forced to black before the board routine runs, so the routine sees the black entry.
  level_palette[0] = level_palette[1] = level_palette[2] = 0;
  if (AccelActive() && board_palette_routine) board_palette_routine();
  underwater_palette_shown = 0;
  // The underwater palette keeps blue and cuts red and green to two thirds with integer division.
  // For example, (90, 61, 200) becomes (60, 40, 200).
  for (int i = 0; i < 256; ++i) {
    underwater_palette[i * 3 + 0] = uint8_t(level_palette[i * 3 + 0] * 2 / 3);
    underwater_palette[i * 3 + 1] = uint8_t(level_palette[i * 3 + 1] * 2 / 3);
    underwater_palette[i * 3 + 2] = level_palette[i * 3 + 2];
  }
  return 1;
}

int32_t ReadCutSceneFrames(LevelFile* file) {
  int16_t n = 0;
  // Unlike most sections, this count is a 16-bit word. Each frame is a record of eight int16
  // values.
  if (!LevelReadI16(file, &n) || !LevelHolds(file, n, 16)) return cut_short("ReadCutSceneFrames");
  cut_scene_frames = nullptr;
  if (n > 0) {
    cut_scene_frames = game_malloc_records<CutSceneFrame>(n, 16, kMemCinematicFrames);
    CutSceneFrame* frames = cut_scene_frames;
    if (!LevelReadRecords(file, n, 16, [frames](int64_t i, const uint8_t* b) {
          frames[i] = {LoadI16(b),     LoadI16(b + 2),  LoadI16(b + 4),  LoadI16(b + 6),
                       LoadI16(b + 8), LoadI16(b + 10), LoadI16(b + 12), LoadI16(b + 14)};
        }))
      return cut_short("ReadCutSceneFrames");
  }
  cut_scene_frame_count = n;
  return 1;
}

int32_t ReadDemoData(LevelFile* file) {
  // The counters are zeroed and the buffer is allocated before anything is read, so a failed read
  // leaves a buffer holding no demo bytes.
  demo_read_index = 0;
  demo_byte_count = 0;
  demo_buffer = static_cast<uint8_t*>(game_malloc(kDemoBufferBytes, kMemLoadDemoBuffer));
  int16_t n = 0;
  if (!LevelReadI16(file, &n) || n < 0) return cut_short("ReadDemoData");
  if (!LevelRead(file, demo_buffer, n)) return cut_short("ReadDemoData");
  demo_byte_count = n;
  return 1;
}
