// The object-type table: one entry per object id binds the id to its model
// data (set by the level loader) and to the routines that make items of that
// type behave, collide and draw (installed by SetupObjectTypes).
#pragma once
#include <cstdint>

struct Item;
struct CollisionProbe;

using InitialiseRoutine = void (*)(int16_t item_number);
using ControlRoutine = void (*)(int16_t item_number);
using FloorRoutine = void (*)(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
using CeilingRoutine = void (*)(Item* item, int32_t x, int32_t y, int32_t z, int16_t* height);
using DrawRoutine = void (*)(Item* item);
using CollisionRoutine = void (*)(int16_t item_number, Item* player_item, CollisionProbe* probe);

constexpr int32_t kObjectTypeCount = 191;
constexpr int16_t kNoHitPoints = -16384;

// ObjectType flags.
constexpr uint8_t kObjLoaded = 0x01;          // the level defines the model (or set-up marks it)
constexpr uint8_t kObjIntelligent = 0x02;     // a creature that takes an AI slot
constexpr uint8_t kObjSavePosition = 0x04;    // savegame groups: P
constexpr uint8_t kObjSaveHitPoints = 0x08;   //                  H
constexpr uint8_t kObjSaveFlags = 0x10;       //                  F (flags, status, timer)
constexpr uint8_t kObjSaveAnim = 0x20;        //                  A

struct ObjectType {      // 50 bytes as stored
  int16_t mesh_count;    // negative: a sprite sequence of that many sprites
  int16_t first_mesh;    // index into mesh_pointers (first sprite for a sequence)
  int32_t bone_index;    // first BoneLink word in bone_words
  int16_t* frame_base;   // first key frame in frame_words
  InitialiseRoutine initialise;
  ControlRoutine control;
  FloorRoutine floor;
  CeilingRoutine ceiling;
  DrawRoutine draw;
  CollisionRoutine collision;
  int16_t first_anim;   // index into anim_records; -1 none
  int16_t hit_points;
  int16_t pivot_length;
  int16_t radius;
  int16_t reaim_chance;
  int16_t shadow_size;
  uint8_t flags;
};

extern ObjectType object_types[kObjectTypeCount];

// The set-up that installs the routines (kernel/game/object_setup.h) names
// the objects' routines, above the world: the level loader reaches it
// through these, which the game points at SetupObjectTypes and
// ObjectNeedsNoModel at program start. A null object_setup_routine installs
// nothing (as the installer reads the models); a null
// object_needs_no_model_routine answers false.
extern void (*object_setup_routine)();
extern bool (*object_needs_no_model_routine)(int32_t object);
