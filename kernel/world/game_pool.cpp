/*
 * Hands out level memory from one malloc'd block by bumping a pointer. Each request is charged
 * against a budget of stored bytes, while the block itself holds kGamePoolBacking real bytes.
 * game_pool_allocate creates the block once, game_pool_reset rewinds the pointer so each level
 * reuses the block, and game_pool_release frees it. Both allocators share one out-of-memory exit,
 * which names the request's kind.
 */
#include "kernel/world/game_pool.h"

#include <cstdio>
#include <cstdlib>

#include "kernel/world/system.h"

uint8_t* game_pool = nullptr;
int32_t game_pool_size = kGamePoolBudget;
uint8_t* game_pool_next = nullptr;
int32_t game_pool_free = 0;
int32_t game_pool_used = 0;

namespace {

// Indexed by MemoryKind, so the entries must keep the enum's order and count.
const char* const kMemoryKindNames[kMemoryKindCount] = {
    "Sprite Textures",
    "Object Textures",
    "Mesh Pointers",
    "Meshes",
    "Anims",
    "Structs",
    "Ranges",
    "Commands",
    "Bones",
    "Frames",
    "Room Textures",
    "Room Infos",
    "Room Mesh",
    "Room Door",
    "Room Floor",
    "Room Lights",
    "Room Static Mesh Infos",
    "Floor Data",
    "ITEMS!!",
    "Cameras",
    "Sound FX",
    "Boxes",
    "Overlaps",
    "GroundZone",
    "FlyZone",
    "Animating Texture Ranges",
    "Cinematic Frames",
    "LoadDemo Buffer",
    "SaveDemo Buffer",
    "Cinematic Effects",
    "Mummy Head Turn",
    "Extra Door stuff",
    "Effects_Array",
    "Creature Data",
    "Creature LOT",
    "Sample Infos",
    "Samples",
    "Sample Offsets",
    "Rolling Ball Stuff",
};

uint8_t* backing_end() { return game_pool ? game_pool + kGamePoolBacking : nullptr; }

[[noreturn]] void out_of_memory(int32_t kind, int32_t size) {
  std::snprintf(message_buffer, sizeof message_buffer, "game_malloc(): OUT OF MEMORY %s %d", MemoryKindName(kind),
                size);
  S_ExitWithMessage(message_buffer);
}

}   // namespace

const char* MemoryKindName(int32_t kind) { return kind >= 0 && kind < kMemoryKindCount ? kMemoryKindNames[kind] : "?"; }

bool game_pool_allocate() {
  if (game_pool) return true;
  game_pool = static_cast<uint8_t*>(std::malloc(kGamePoolBacking));
  // Reset runs even when malloc failed; game_pool stays null then, and every later allocation
  // takes the out-of-memory exit.
  game_pool_reset();
  return game_pool != nullptr;
}

void game_pool_release() {
  std::free(game_pool);
  game_pool = nullptr;
  game_pool_next = nullptr;
  game_pool_free = 0;
  game_pool_used = 0;
}

void game_pool_reset() {
  game_pool_next = game_pool;
  game_pool_used = 0;
  game_pool_free = game_pool_size;
}

void* game_malloc_aligned(int32_t charged, size_t real_bytes, size_t align, MemoryKind kind) {
  // Round the charge as the byte allocator does; a request past INT32_MAX
  // cannot fit the budget anyway.
  const int64_t rounded = (int64_t(charged) + 3) & ~int64_t(3);
  if (game_pool == nullptr || rounded > game_pool_free)
    out_of_memory(kind, rounded > INT32_MAX ? INT32_MAX : int32_t(rounded));
  uintptr_t at = reinterpret_cast<uintptr_t>(game_pool_next);
  // Rounds the address up to a power-of-two alignment: a next pointer ending in 0x1004 with align
  // 8 becomes 0x1008.
  at = (at + align - 1) & ~uintptr_t(align - 1);
  uint8_t* block = reinterpret_cast<uint8_t*>(at);
  const size_t real_rounded = (real_bytes + 3) & ~size_t(3);
  if (size_t(backing_end() - block) < real_rounded) out_of_memory(kind, int32_t(rounded));
  game_pool_next = block + real_rounded;
  // The budget loses the rounded stored size while the pointer moves by the real bytes. For
  // example, 10 records stored as 6 bytes with sizeof 16 charge 60 bytes but take 160.
  game_pool_free -= int32_t(rounded);
  game_pool_used += int32_t(rounded);
  return block;
}

void* game_malloc(int32_t size, MemoryKind kind) {
  if (size < 0) out_of_memory(kind, size);
  return game_malloc_aligned(size, size_t(size), 4, kind);
}

void game_release_last(int32_t size) {
  // A negative size, or one larger than what has been handed out, is ignored.
  if (size < 0 || size > game_pool_used) return;
  game_pool_next -= size;
  game_pool_free += size;
  game_pool_used -= size;
}
