// Section readers for the models (meshes, animations, bones, frames, object
// and static types, object textures) and the sprites.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "kernel/world/game_pool.h"
#include "kernel/world/level.h"
#include "kernel/world/object_types.h"

namespace {

// Returns LevelFail's result so a reader can return it directly.
int32_t cut_short(const char* reader) { return LevelFail("%s(): Level file is cut short", reader); }

// Reads an int32 count and checks that many records of `size` bytes follow.
bool read_count(LevelFile* file, int32_t* count, int32_t size) {
  return LevelReadI32(file, count) && LevelHolds(file, *count, size);
}

// A byte offset into the frame words as a pointer; false when it lies
// outside them. A level without frames may only use offset 0 (no frames).
bool frame_pointer(int32_t offset, int16_t** out) {
  // A level with no frame words may still name offset 0. It then gets frame_words itself, which
  // must never be read through.
  if (frame_word_count == 0 && offset == 0) {
    *out = frame_words;
    return true;
  }
  // Byte offsets are halved with rounding toward zero; for example, offset 7 gives word 3, which
  // must lie below frame_word_count.
  if (offset < 0 || offset / 2 >= frame_word_count) return false;
  *out = frame_words + offset / 2;
  return true;
}

// Words of the object mesh at `m` (centre, radius, flags, vertices, normals
// or shades, then textured quads and triangles and flat quads and
// triangles), or -1 when it runs past `limit` words. Negative counts draw
// nothing and take no words, as the drawing treats them.
int64_t object_mesh_words(const int16_t* m, int64_t limit) {
  // The first five words are skipped. `count` reads a count word only when it lies below `limit`,
  // then skips `n` records of `words_each` words.
  int64_t at = 5;
  auto count = [&](int64_t words_each) {
    if (at < 0 || at >= limit) return false;
    const int64_t n = m[at++];
    if (n > 0) at += n * words_each;
    return true;
  };
  // Example: m[5] = 4 vertices moves `at` to 6+12 = 18; m[18] = 4 normals gives 19+12 = 31; m[31]
  // = 1 textured quad gives 37; three zero counts then give 40. The mesh therefore needs a limit
  // of at least 40.
  if (!count(3)) return -1;   // vertices
  // The normals count is read inline, not through `count`, so its bounds check is done here.
  if (at >= limit) return -1;
  const int64_t normals = m[at++];   // normals, or shades when negative
  // A negative count means shades, one word each; for example, −4 takes 4 words.
  at += normals > 0 ? normals * 3 : -normals;
  for (int64_t words_each : {5, 4, 5, 4})
    if (!count(words_each)) return -1;
  // The last skip may run past the limit without reading anything, so the final position is
  // checked here.
  return at <= limit ? at : -1;
}

// Every mesh lies within its own words: from its start to the start of the
// next mesh (or the end of the mesh words), so drawing never reads past it.
int32_t check_object_meshes() {
  // Offsets are measured from mesh_data. Meshes may share a start, and upper_bound then finds the
  // next strictly greater start. For example, starts {0, 40, 40, 100} in 150 words give the meshes
  // at 40 a limit of 60 words and the mesh at 100 a limit of 50.
  std::vector<int64_t> starts(static_cast<size_t>(mesh_pointer_count));
  for (int32_t i = 0; i < mesh_pointer_count; ++i) starts[size_t(i)] = mesh_pointers[i] - mesh_data;
  std::vector<int64_t> sorted = starts;
  std::sort(sorted.begin(), sorted.end());
  for (int32_t i = 0; i < mesh_pointer_count; ++i) {
    const int64_t start = starts[size_t(i)];
    const auto next = std::upper_bound(sorted.begin(), sorted.end(), start);
    const int64_t end = next == sorted.end() ? mesh_word_count : *next;
    if (object_mesh_words(mesh_pointers[i], end - start) < 0) return LevelFail("ReadModels(): Mesh %d is cut short", i);
  }
  return 1;
}

// The sum is taken in 64 bits so it cannot overflow. An empty range starting exactly at `limit` is
// allowed.
bool in_range(int32_t first, int32_t count, int32_t limit) {
  return first >= 0 && count >= 0 && int64_t(first) + count <= limit;
}

int32_t check_animations() {
  for (int32_t a = 0; a < anim_count; ++a) {
    const AnimRecord& anim = anim_records[a];
    if (anim.next_anim < 0 || anim.next_anim >= anim_count)
      return LevelFail("ReadModels(): Animation %d goes on to animation %d", a, anim.next_anim);
    // The first index of an empty list is never used.
    if (anim.change_count < 0 ||
        (anim.change_count > 0 && !in_range(anim.first_change, anim.change_count, anim_change_count)))
      return LevelFail("ReadModels(): Animation %d has bad state changes", a);
    // Only the first command word is required to lie within the command words; the lengths of the
    // commands are not walked here.
    if (anim.command_count < 0 || (anim.command_count > 0 && !in_range(anim.first_command, 1, anim_command_count)))
      return LevelFail("ReadModels(): Animation %d has bad commands", a);
  }
  for (int32_t c = 0; c < anim_change_count; ++c)
    if (anim_changes[c].range_count < 0 ||
        (anim_changes[c].range_count > 0 &&
         !in_range(anim_changes[c].first_range, anim_changes[c].range_count, anim_range_count)))
      return LevelFail("ReadModels(): State change %d has bad ranges", c);
  for (int32_t r = 0; r < anim_range_count; ++r)
    if (anim_ranges[r].next_anim < 0 || anim_ranges[r].next_anim >= anim_count)
      return LevelFail("ReadModels(): Range %d goes on to animation %d", r, anim_ranges[r].next_anim);
  return 1;
}

// Reads animations, state changes, ranges, commands, bones and frames, in file order. Frame
// pointers can be resolved only after the frame words, which come last.
int32_t read_animations(LevelFile* file) {
  int32_t n = 0;
  if (!read_count(file, &n, 32)) return cut_short("ReadModels");
  anim_records = game_malloc_records<AnimRecord>(n, 32, kMemAnims);
  AnimRecord* anims = anim_records;
  if (!LevelReadRecords(file, n, 32, [anims](int64_t i, const uint8_t* b) {
        AnimRecord& a = anims[i];
        a.frame_offset = LoadI32(b);
        // Stays null until the frame words are read further down.
        a.frame_ptr = nullptr;
        a.interval = LoadI16(b + 4);
        a.state = LoadI16(b + 6);
        a.speed = LoadI32(b + 8);
        a.acceleration = LoadI32(b + 12);
        a.first_frame = LoadI16(b + 16);
        a.last_frame = LoadI16(b + 18);
        a.next_anim = LoadI16(b + 20);
        a.next_frame = LoadI16(b + 22);
        a.change_count = LoadI16(b + 24);
        a.first_change = LoadI16(b + 26);
        a.command_count = LoadI16(b + 28);
        a.first_command = LoadI16(b + 30);
      }))
    return cut_short("ReadModels");
  anim_count = n;

  if (!read_count(file, &n, 6)) return cut_short("ReadModels");
  anim_changes = game_malloc_records<AnimStateChange>(n, 6, kMemStructs);
  AnimStateChange* changes = anim_changes;
  if (!LevelReadRecords(file, n, 6, [changes](int64_t i, const uint8_t* b) {
        changes[i] = {LoadI16(b), LoadI16(b + 2), LoadI16(b + 4)};
      }))
    return cut_short("ReadModels");
  anim_change_count = n;

  if (!read_count(file, &n, 8)) return cut_short("ReadModels");
  anim_ranges = game_malloc_records<AnimRange>(n, 8, kMemRanges);
  AnimRange* ranges = anim_ranges;
  if (!LevelReadRecords(file, n, 8, [ranges](int64_t i, const uint8_t* b) {
        ranges[i] = {LoadI16(b), LoadI16(b + 2), LoadI16(b + 4), LoadI16(b + 6)};
      }))
    return cut_short("ReadModels");
  anim_range_count = n;

  if (!read_count(file, &n, 2)) return cut_short("ReadModels");
  anim_commands = static_cast<int16_t*>(game_malloc(n * 2, kMemCommands));
  if (!LevelReadWords16(file, anim_commands, n)) return cut_short("ReadModels");
  anim_command_count = n;

  // Bones are 32-bit words, four per bone.
  if (!read_count(file, &n, 4)) return cut_short("ReadModels");
  bone_words = static_cast<int32_t*>(game_malloc(n * 4, kMemBones));
  if (!LevelReadWords32(file, bone_words, n)) return cut_short("ReadModels");
  bone_word_count = n;

  if (!read_count(file, &n, 2)) return cut_short("ReadModels");
  frame_words = static_cast<int16_t*>(game_malloc(n * 2, kMemFrames));
  if (!LevelReadWords16(file, frame_words, n)) return cut_short("ReadModels");
  frame_word_count = n;

  for (int32_t a = 0; a < anim_count; ++a)
    if (!frame_pointer(anim_records[a].frame_offset, &anim_records[a].frame_ptr))
      return LevelFail("ReadModels(): Animation %d has frame offset %d", a, anim_records[a].frame_offset);
  // Cross-references are checked only once every table's count is known.
  return check_animations();
}

// Needs the meshes, bones, frames and animations already read. A type's fields are written only
// after all of its checks pass, so a refused record leaves that type as it was.
int32_t read_object_types(LevelFile* file) {
  int32_t n = 0;
  if (!read_count(file, &n, 18)) return cut_short("ReadModels");
  for (int32_t i = 0; i < n; ++i) {
    uint8_t b[18];
    if (!LevelRead(file, b, 18)) return cut_short("ReadModels");
    const int32_t id = LoadI32(b);
    const int16_t mesh_count = LoadI16(b + 4);
    const int16_t first_mesh = LoadI16(b + 6);
    const int32_t bone_index = LoadI32(b + 8);
    const int32_t frame_offset = LoadI32(b + 12);
    const int16_t first_anim = LoadI16(b + 16);
    if (id < 0 || id >= kObjectTypeCount) return LevelFail("ReadModels(): Bad object id %d", id);
    if (!in_range(first_mesh, mesh_count, mesh_pointer_count))
      return LevelFail("ReadModels(): Object %d has bad meshes", id);
    // Each mesh after the first has one bone of four words.
    if (mesh_count > 1 && !in_range(bone_index, (mesh_count - 1) * 4, bone_word_count))
      return LevelFail("ReadModels(): Object %d has bad bones", id);
    int16_t* frames = nullptr;
    if (!frame_pointer(frame_offset, &frames))
      return LevelFail("ReadModels(): Object %d has frame offset %d", id, frame_offset);
    // −1 means the object has no animations.
    if (first_anim != -1 && (first_anim < 0 || first_anim >= anim_count))
      return LevelFail("ReadModels(): Object %d has animation %d", id, first_anim);
    ObjectType& type = object_types[id];
    type.mesh_count = mesh_count;
    type.first_mesh = first_mesh;
    type.bone_index = bone_index;
    type.frame_base = frames;
    type.first_anim = first_anim;
    type.flags |= kObjLoaded;
  }
  return 1;
}

int32_t read_static_types(LevelFile* file) {
  int32_t n = 0;
  if (!read_count(file, &n, 32)) return cut_short("ReadModels");
  // A static this level does not define would keep the mesh number of an
  // earlier level's meshes: mark it as having none.
  for (StaticObject& s : static_types) s.mesh = -1;
  // Record layout: id at offset 0, mesh at 4, visibility box at 6–17, collision box at 18–29 and
  // flags at 30.
  for (int32_t i = 0; i < n; ++i) {
    uint8_t b[32];
    if (!LevelRead(file, b, 32)) return cut_short("ReadModels");
    const int32_t id = LoadI32(b);
    if (id < 0 || id >= kMaxStaticTypes) return LevelFail("ReadModels(): Bad static id %d", id);
    StaticObject& s = static_types[id];
    s.mesh = LoadI16(b + 4);
    if (s.mesh < 0 || s.mesh >= mesh_pointer_count) return LevelFail("ReadModels(): Static %d has mesh %d", id, s.mesh);
    for (int k = 0; k < 6; ++k) {
      s.visibility_box[k] = LoadI16(b + 6 + k * 2);
      s.collision_box[k] = LoadI16(b + 18 + k * 2);
    }
    s.flags = LoadU16(b + 30);
  }
  return 1;
}

}   // namespace

// Order: mesh words, mesh pointers and the mesh bounds check, then animations, object types, the
// optional setup_types callback, static types, and object textures. setup_types runs after the
// object types are in place but before the statics.
int32_t ReadModelSections(LevelFile* file, void (*setup_types)()) {
  int32_t n = 0;
  if (!read_count(file, &n, 2)) return cut_short("ReadModels");
  mesh_data = static_cast<int16_t*>(game_malloc(n * 2, kMemMeshes));
  if (!LevelReadWords16(file, mesh_data, n)) return cut_short("ReadModels");
  mesh_word_count = n;

  if (!read_count(file, &n, 4)) return cut_short("ReadModels");
  mesh_pointers = game_malloc_records<int16_t*>(n, 4, kMemMeshPointers);
  int16_t** pointers = mesh_pointers;
  if (!LevelReadRecords(file, n, 4, [pointers](int64_t i, const uint8_t* b) {
        // A byte offset rounded toward zero to a whole word; null marks one
        // outside the mesh words.
        const int32_t offset = LoadI32(b);
        // The negative test must come first, because −1 / 2 is 0 and would otherwise pass. Offset
        // 9 gives word 4.
        pointers[i] = offset < 0 || offset / 2 >= mesh_word_count ? nullptr : mesh_data + offset / 2;
      }))
    return cut_short("ReadModels");
  mesh_pointer_count = n;
  // Null pointers are refused only after all records have been read, so the reader stays aligned
  // in the file until then.
  for (int32_t i = 0; i < n; ++i)
    if (mesh_pointers[i] == nullptr) return LevelFail("ReadModels(): Bad mesh pointer %d", i);
  // check_object_meshes needs mesh_pointer_count, so it runs only after that count is set.
  if (!check_object_meshes()) return 0;

  if (!read_animations(file)) return 0;
  if (!read_object_types(file)) return 0;
  if (setup_types != nullptr) setup_types();
  if (!read_static_types(file)) return 0;

  if (!LevelReadI32(file, &n)) return cut_short("ReadModels");
  // object_textures is filled in place, so the count is capped before any record is read.
  if (n > kMaxObjectTextures) return LevelFail("Too many Textures in level");
  if (n < 0) return LevelFail("ReadModels(): Bad object texture count %d", n);
  if (!LevelReadRecords(file, n, 20, [](int64_t i, const uint8_t* b) {
        ObjectTexture& t = object_textures[i];
        t.attribute = LoadU16(b);
        t.page = LoadU16(b + 2);
        for (int c = 0; c < 4; ++c) {
          t.corners[c].u = LoadU16(b + 4 + c * 4);
          t.corners[c].v = LoadU16(b + 6 + c * 4);
        }
      }))
    return cut_short("ReadModels");
  object_texture_count = n;
  // Pages are checked against texture_page_count, so the texture pages must be read before the
  // models.
  for (int32_t i = 0; i < n; ++i)
    if (object_textures[i].page >= texture_page_count)
      return LevelFail("ReadModels(): Object texture %d uses page %d", i, object_textures[i].page);
  return 1;
}

// Relies on read_static_types having set the static meshes to −1 and on the rooms already being
// loaded, for the last check.
int32_t ReadSprites(LevelFile* file) {
  int32_t n = 0;
  if (!LevelReadI32(file, &n)) return cut_short("ReadSprites");
  if (n < 0 || n > kMaxSpriteTextures) return LevelFail("ReadSprites(): Bad sprite texture count %d", n);
  if (!LevelReadRecords(file, n, 16, [](int64_t i, const uint8_t* b) {
        SpriteTexture& t = sprite_textures[i];
        t.page = LoadU16(b);
        t.u = b[2];
        t.v = b[3];
        t.width = LoadU16(b + 4);
        t.height = LoadU16(b + 6);
        t.left = LoadI16(b + 8);
        t.top = LoadI16(b + 10);
        t.right = LoadI16(b + 12);
        t.bottom = LoadI16(b + 14);
      }))
    return cut_short("ReadSprites");
  sprite_texture_count = n;
  for (int32_t i = 0; i < n; ++i)
    if (sprite_textures[i].page >= texture_page_count)
      return LevelFail("ReadSprites(): Sprite %d uses page %d", i, sprite_textures[i].page);

  if (!read_count(file, &n, 8)) return cut_short("ReadSprites");
  for (int32_t i = 0; i < n; ++i) {
    uint8_t b[8];
    if (!LevelRead(file, b, 8)) return cut_short("ReadSprites");
    const int32_t id = LoadI32(b);
    const int16_t count = LoadI16(b + 4);   // negative: that many sprites
    const int16_t first = LoadI16(b + 6);
    // Ids below kObjectTypeCount are object types; the ids above them are static types, offset by
    // kObjectTypeCount.
    if (id < 0 || id >= kObjectTypeCount + kMaxStaticTypes)
      return LevelFail("ReadSprites(): Bad sprite sequence id %d", id);
    if (id < kObjectTypeCount) {
      // Object sequences store a negative or zero count. For example, count −4 with first 10 needs
      // sprites 10 to 13 to lie below sprite_texture_count.
      if (count > 0 || !in_range(first, -int32_t(count), sprite_texture_count))
        return LevelFail("ReadSprites(): Sequence %d has bad sprites", id);
      ObjectType& type = object_types[id];
      type.mesh_count = count;
      type.first_mesh = first;
      type.flags |= kObjLoaded;
    } else {
      // A static object drawn as one sprite.
      if (!in_range(first, 1, sprite_texture_count)) return LevelFail("ReadSprites(): Sequence %d has bad sprites", id);
      // For a static drawn as a sprite, the mesh field holds a sprite index, not a mesh index.
      static_types[id - kObjectTypeCount].mesh = first;
    }
  }
  // Every static mesh placed in a room needs a mesh or sprite of this level.
  for (int32_t r = 0; r < room_count; ++r)
    for (int32_t i = 0; i < rooms[r].static_count; ++i)
      if (static_types[rooms[r].statics[i].static_id].mesh < 0)
        return LevelFail("ReadSprites(): Room %d has static mesh %d without a model", r, rooms[r].statics[i].static_id);
  // Reached only when every room static has a mesh or sprite from this level.
  return 1;
}
