// The game memory pool: every level table lives here, taken from the front of
// the remaining space and released all at once before the next level.
//
// The budget and the "OUT OF MEMORY" accounting count the stored size of each
// record (the size it has in a level file or a savegame). Our in-memory records
// can be larger (pointers are 8 bytes here), so the pool is backed by more real
// memory than its budget; levels that fit the budget always fit the backing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

enum MemoryKind : int32_t {
  kMemSpriteTextures = 0,
  kMemObjectTextures,
  kMemMeshPointers,
  kMemMeshes,
  kMemAnims,
  kMemStructs,
  kMemRanges,
  kMemCommands,
  kMemBones,
  kMemFrames,
  kMemRoomTextures,
  kMemRoomInfos,
  kMemRoomMesh,
  kMemRoomDoor,
  kMemRoomFloor,
  kMemRoomLights,
  kMemRoomStaticMeshInfos,
  kMemFloorData,
  kMemItems,
  kMemCameras,
  kMemSoundFx,
  kMemBoxes,
  kMemOverlaps,
  kMemGroundZone,
  kMemFlyZone,
  kMemAnimatingTextureRanges,
  kMemCinematicFrames,
  kMemLoadDemoBuffer,
  kMemSaveDemoBuffer,
  kMemCinematicEffects,
  kMemMummyHeadTurn,
  kMemExtraDoorStuff,
  kMemEffectsArray,
  kMemCreatureData,
  kMemCreatureLot,
  kMemSampleInfos,
  kMemSamples,
  kMemSampleOffsets,
  kMemRollingBallStuff,
  kMemoryKindCount
};

const char* MemoryKindName(int32_t kind);   // "?" outside the table

constexpr int32_t kGamePoolBudget = 0x380000;         // 3,670,016 bytes
constexpr size_t kGamePoolBacking = 4u * 0x380000u;   // real bytes behind the budget

extern uint8_t* game_pool;        // null until allocated
extern int32_t game_pool_size;    // budget in stored bytes
extern uint8_t* game_pool_next;   // next free real byte
extern int32_t game_pool_free;    // budget bytes left
extern int32_t game_pool_used;    // budget bytes handed out

// Allocates the backing block; false when the heap refuses.
bool game_pool_allocate();
// Frees the backing block (game_pool becomes null).
void game_pool_release();
void game_pool_reset();

// Rounds `size` up to 4 and hands out that many bytes; ends the program with
// "game_malloc(): OUT OF MEMORY <kind> <size>" when the budget is short. The
// memory is not cleared.
void* game_malloc(int32_t size, MemoryKind kind);
// Gives back the last `size` bytes (already rounded by the caller).
void game_release_last(int32_t size);

// Hands out `count` records of type T, charging the budget `stored_size`
// bytes per record (rounded as game_malloc rounds), value-initialised.
void* game_malloc_aligned(int32_t charged, size_t real_bytes, size_t align, MemoryKind kind);
template <class T>
T* game_malloc_records(int32_t count, int32_t stored_size, MemoryKind kind) {
  if (count < 0) count = 0;
  const int64_t charged = int64_t(count) * stored_size;
  void* p = game_malloc_aligned(charged > INT32_MAX ? INT32_MAX : int32_t(charged), size_t(count) * sizeof(T),
                                alignof(T), kind);
  T* first = static_cast<T*>(p);
  for (int32_t i = 0; i < count; ++i) new (first + i) T();
  return first;
}
