#include "render/item_draw.h"

#include <initializer_list>

#include "kernel/world/item_data.h"
#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/object_ids.h"
#include "kernel/world/object_types.h"
#include "kernel/world/player_record.h"
#include "kernel/world/random.h"
#include "render/frame_present.h"
#include "render/geometry/matrix.h"
#include "render/geometry/view_window.h"
#include "render/insert.h"
#include "render/lighting.h"
#include "render/mesh_draw.h"

namespace {

// Bone flags.
constexpr int32_t kBonePop = 0x1;
constexpr int32_t kBonePush = 0x2;
constexpr int32_t kBoneRotateX = 0x4;
constexpr int32_t kBoneRotateY = 0x8;
constexpr int32_t kBoneRotateZ = 0x10;

constexpr int32_t kPlayerBodyMeshes = 15;

const int16_t* mesh_at(int32_t index) {
  if (!mesh_pointers || index < 0 || index >= mesh_pointer_count) return nullptr;
  return mesh_pointers[index];
}

// Bone `b` of a model whose bones start at `first` (4 words each), or null
// when it lies outside bone_words.
const int32_t* bone_at(int64_t first, int32_t b) {
  const int64_t start = first + int64_t(b) * 4;
  if (!bone_words || start < 0 || start + 4 > bone_word_count) return nullptr;
  return bone_words + start;
}

// The transforms of one model walk, on the matrix stack alone or, between key
// frames, on both stacks.
struct ModelWalk {
  bool blend;
  const int16_t* f1;
  const int16_t* f2;

  void Push() const { blend ? BlendPush() : MatrixPush(); }
  void Pop() const { blend ? BlendPop() : MatrixPop(); }
  void Root() const {
    if (blend)
      BlendTranslatePair(f1[kFrameRootX], f1[kFrameRootY], f1[kFrameRootZ], f2[kFrameRootX], f2[kFrameRootY],
                         f2[kFrameRootZ]);
    else MatrixTranslateLocal(f1[kFrameRootX], f1[kFrameRootY], f1[kFrameRootZ]);
  }
  void Offset(const int32_t* bone) const {
    if (!bone) return;
    blend ? void(BlendTranslateLocal(bone[1], bone[2], bone[3]))
          : void(MatrixTranslateLocal(bone[1], bone[2], bone[3]));
  }
  void Rotate(int32_t i) const {
    if (blend) BlendRotatePacked(KeyFrameRotation(f1, i), KeyFrameRotation(f2, i));
    else MatrixRotatePacked(KeyFrameRotation(f1, i));
  }
  void RotateX(int32_t a) const { blend ? BlendRotateX(a) : MatrixRotateX(a); }
  void RotateY(int32_t a) const { blend ? BlendRotateY(a) : MatrixRotateY(a); }
  void RotateZ(int32_t a) const { blend ? BlendRotateZ(a) : MatrixRotateZ(a); }
  void RotateYXZ(int32_t y, int32_t x, int32_t z) const { blend ? BlendRotateYXZ(y, x, z) : MatrixRotateYXZ(y, x, z); }
  void Draw(const int16_t* mesh) const {
    if (!mesh) return;
    blend ? DrawObjectMeshBlended(mesh) : DrawObjectMesh(mesh);
  }
};

bool valid_object(int32_t object) { return object >= 0 && object < kObjectTypeCount; }

// Saved depth of the matrix stack, so a walk returns exactly to it.
struct StackMark {
  FixedMatrix* top = matrix_top;
  int32_t overflow = matrix_overflow;
  bool Above() const { return matrix_top != top || matrix_overflow != overflow; }
};

}   // namespace

void DrawNothing(Item*) {}

void DrawItemAsSprite(Item* item) {
  if (!item || !valid_object(item->object)) return;
  const ObjectType& t = object_types[item->object];
  InsertWorldSprite(item->pose.x, item->pose.y, item->pose.z, t.first_mesh - item->frame, item->shade);
}

void LightItemModel(Item* item, const int16_t* frame) {
  if (item->shade >= 0) {
    S_SetConstantShade(item->shade);
    return;
  }
  MatrixPushIdentity();
  matrix_top->m[kM03] = matrix_top->m[kM13] = matrix_top->m[kM23] = 0;
  MatrixRotateYXZ(item->pose.yaw, item->pose.pitch, item->pose.roll);
  MatrixTranslateLocal((frame[kFrameXMin] + frame[kFrameXMax]) / 2, (frame[kFrameYMin] + frame[kFrameYMax]) / 2,
                       (frame[kFrameZMin] + frame[kFrameZMax]) / 2);
  const int32_t x = item->pose.x + (matrix_top->m[kM03] >> kFixedShift);
  const int32_t y = item->pose.y + (matrix_top->m[kM13] >> kFixedShift);
  const int32_t z = item->pose.z + (matrix_top->m[kM23] >> kFixedShift);
  MatrixPop();
  S_ComputePointLight(x, y, z, item->room);
}

void DrawItemModel(Item* item) {
  if (!item || !valid_object(item->object)) return;
  const ObjectType& t = object_types[item->object];
  const int16_t* frames[2];
  int32_t d = 1;
  const int32_t n = GetBlendFrames(item, frames, &d);
  if (t.shadow_size) S_DrawObjectShadow(t.shadow_size, frames[0], item);

  MatrixPush();
  MatrixTranslateWorld(item->pose.x, item->pose.y, item->pose.z);
  MatrixRotateYXZ(item->pose.yaw, item->pose.pitch, item->pose.roll);
  if (S_GetBoundsVisibility(frames[0]) == 0) {
    MatrixPop();
    return;
  }
  LightItemModel(item, frames[0]);

  const ModelWalk w{n != 0, frames[0], frames[1]};
  if (w.blend) BlendStart(n, d);
  const StackMark mark;
  // A model that declares more meshes than its frames hold rotations for
  // still reads inside its frames: GetBlendFrames sized them by this count.
  const int32_t count = t.mesh_count > 0 ? t.mesh_count : 0;
  BoneAngleReader angles(item->data);
  for (int32_t i = 0; i < count; ++i) {
    if (i == 0) {
      w.Root();
    } else {
      const int32_t* bone = bone_at(t.bone_index, i - 1);
      const int32_t flags = bone ? bone[0] : 0;
      // Pop and push together restart from the parent's matrix.
      if (flags & kBonePop) {
        if (mark.Above()) w.Pop();
      }
      if (flags & kBonePush) w.Push();
      w.Offset(bone);
      w.Rotate(i);
      if (flags & kBoneRotateY) w.RotateY(angles.Next());
      if (flags & kBoneRotateX) w.RotateX(angles.Next());
      if (flags & kBoneRotateZ) w.RotateZ(angles.Next());
      if (item->mesh_bits & (1u << (i & 31))) w.Draw(mesh_at(t.first_mesh + i));
      continue;
    }
    w.Rotate(0);
    if (item->mesh_bits & 1u) w.Draw(mesh_at(t.first_mesh));
  }
  // Level data may leave pushes unmatched: return to the item's own entry.
  while (mark.Above()) w.Pop();
  MatrixPop();
}

void DrawMuzzleFlash(int32_t weapon) {
  int32_t y = 155, shade = 5120;
  if (weapon == 2) {
    shade = 4096;
  } else if (weapon == 3) {
    y = 180;
    shade = 2560;
  }
  MatrixTranslateLocal(0, y, 55);
  MatrixRotateYXZ(0, -16380, 2 * NextVisualRandom());
  S_SetConstantShade(shade);
  const int16_t* mesh = mesh_at(object_types[kGunFlashObject].first_mesh);
  if (mesh) DrawObjectMesh(mesh);
}

namespace {

// The mesh of body slot k: the player record's choice (guns in the hands,
// holsters, outfits), or object 0's own while the record has none.
const int16_t* body_mesh(int32_t k) {
  if (k >= 0 && k < kPlayerBodyMeshCount && player.body_meshes[k]) return player.body_meshes[k];
  return mesh_at(object_types[kObjPlayer].first_mesh + k);
}

// An arm's own key frame in its arm animation object, when the frame lies
// inside the level's frames and holds the rotations of all 15 meshes.
const int16_t* arm_frame(const ArmAim& arm, int32_t object) {
  const int32_t meshes = object_types[object].mesh_count;
  if (!arm.frame_base || !frame_words || meshes < kPlayerBodyMeshes) return nullptr;
  const int32_t size = KeyFrameSize(meshes);
  const int64_t start = int64_t(arm.frame_base - frame_words) + int64_t(arm.frame) * size;
  if (start < 0 || start + size > frame_word_count) return nullptr;
  return frame_words + start;
}

// The top's rotation becomes that of the item's own matrix two entries
// below, so a pistol arm aims regardless of the body's animation.
void copy_base_rotation() {
  if (matrix_overflow != 0 || matrix_top - matrix_stack < 2) return;
  const FixedMatrix& base = matrix_top[-2];
  for (int i : {kM00, kM01, kM02, kM10, kM11, kM12, kM20, kM21, kM22}) matrix_top->m[i] = base.m[i];
}

// One armed arm, pushed from the torso (the caller pops): its first bone,
// then the aim (pistols) or the blended parent (long gun), then its three
// meshes posed by its own arm frame on the matrix stack alone.
void draw_armed_arm(const ModelWalk& w, bool pistol, const ArmAim& arm, const int16_t* frame, int32_t first_bone,
                    int32_t first_mesh) {
  const int32_t bone_index = object_types[kObjPlayer].bone_index;
  auto bone = [bone_index](int32_t b) { return bone_at(bone_index, b); };
  w.Push();
  w.Offset(bone(first_bone));
  if (pistol) {
    if (w.blend) BlendTopTranslation();
    else copy_base_rotation();
    MatrixRotateYXZ(arm.yaw, arm.pitch, arm.roll);
  } else if (w.blend) {
    BlendTopMatrix();
  }
  for (int32_t j = 0; j < 3; ++j) {
    if (j > 0) {
      if (const int32_t* b = bone(first_bone + j)) MatrixTranslateLocal(b[1], b[2], b[3]);
    }
    MatrixRotatePacked(KeyFrameRotation(frame, first_mesh + j));
    if (const int16_t* m = body_mesh(first_mesh + j)) DrawObjectMesh(m);
  }
}

// The body of the player along its fixed hierarchy, each mesh from its
// body slot; the arms follow the weapon while it is drawn, held or put away.
void DrawPlayerBody(Item* item, const ModelWalk& w) {
  const int32_t bone_index = object_types[kObjPlayer].bone_index;
  auto bone = [bone_index](int32_t b) { return bone_at(bone_index, b); };
  auto limb = [&](int32_t first_mesh, int32_t first_bone) {
    w.Push();
    for (int32_t j = 0; j < 3; ++j) {
      w.Offset(bone(first_bone + j));
      w.Rotate(first_mesh + j);
      w.Draw(body_mesh(first_mesh + j));
    }
    w.Pop();
  };

  w.Root();
  w.Rotate(0);
  w.Draw(body_mesh(0));
  limb(1, 0);   // left leg
  limb(4, 3);   // right leg

  w.Offset(bone(6));
  w.Rotate(7);
  w.RotateYXZ(player.torso_yaw, player.torso_pitch, player.torso_roll);
  w.Draw(body_mesh(7));

  w.Push();   // head
  w.Offset(bone(13));
  w.Rotate(14);
  w.RotateYXZ(player.head_yaw, player.head_pitch, player.head_roll);
  w.Draw(body_mesh(14));
  w.Pop();

  const bool armed =
      player.hands == kHandsDrawing || player.hands == kHandsHolstering || player.hands == kHandsWeaponReady;
  const int32_t weapon = armed ? int32_t(player.weapon) : int32_t(kWeaponNone);
  const bool pistol = weapon >= kWeaponPistols && weapon <= kWeaponUzis;
  const int32_t arm_object = pistol ? kObjPistolAnims : kObjShotgunAnims;
  const int16_t* right = weapon != kWeaponNone ? arm_frame(player.right_arm, arm_object) : nullptr;
  const int16_t* left = weapon != kWeaponNone ? arm_frame(player.left_arm, arm_object) : nullptr;
  if (right && left && (pistol || weapon == kWeaponShotgun)) {
    FixedMatrix right_hand;
    draw_armed_arm(w, pistol, player.right_arm, right, 7, 8);
    if (player.right_arm.flash) right_hand = *matrix_top;
    w.Pop();
    draw_armed_arm(w, pistol, player.left_arm, left, 10, 11);
    if (pistol && player.left_arm.flash) {
      MatrixPush();
      DrawMuzzleFlash(weapon);
      MatrixPop();
    }
    if (pistol && player.right_arm.flash) {
      *matrix_top = right_hand;
      DrawMuzzleFlash(weapon);
    }
    w.Pop();
    (void)item;
    return;
  }

  w.Push();   // right arm, from the torso
  for (int32_t j = 0; j < 3; ++j) {
    w.Offset(bone(7 + j));
    w.Rotate(8 + j);
    w.Draw(body_mesh(8 + j));
  }
  w.Pop();
  w.Push();   // left arm, from the torso
  for (int32_t j = 0; j < 3; ++j) {
    w.Offset(bone(10 + j));
    w.Rotate(11 + j);
    w.Draw(body_mesh(11 + j));
  }
  w.Pop();
  (void)item;
}

// The player's frame is only read for its 15 rotations when the model has
// them all; a smaller model is drawn with a frame of zeros.
bool player_model_complete() { return object_types[kObjPlayer].mesh_count >= kPlayerBodyMeshes; }

const int16_t* hit_reaction_frame(int32_t direction, int32_t hit_frame) {
  const int16_t anim = kHitReactionAnims[direction];
  if (!anim_records || anim >= anim_count || hit_frame < 0) return nullptr;
  const AnimRecord& a = anim_records[anim];
  const int32_t size = KeyFrameSize(object_types[kObjPlayer].mesh_count);
  if (!a.frame_ptr || !frame_words) return nullptr;
  const int64_t start = int64_t(a.frame_ptr - frame_words) + int64_t(hit_frame) * size;
  if (start < 0 || start + size > frame_word_count) return nullptr;
  return frame_words + start;
}

void draw_player(Item* item, const int16_t* f1, const int16_t* f2, int32_t n, int32_t d) {
  const int32_t saved_clip[4] = {clip_left, clip_top, clip_right, clip_bottom};
  clip_left = 0;
  clip_top = 0;
  clip_right = window_max_x;
  clip_bottom = window_max_y;
  const StackMark mark;

  const ObjectType& t = object_types[kObjPlayer];
  S_DrawObjectShadow(t.shadow_size, n ? GetBlendedBounds(item) : f1, item);
  MatrixPush();
  MatrixTranslateWorld(item->pose.x, item->pose.y, item->pose.z);
  MatrixRotateYXZ(item->pose.yaw, item->pose.pitch, item->pose.roll);
  if (S_GetBoundsVisibility(f1) != 0) {
    MatrixPush();
    LightItemModel(item, f1);
    const ModelWalk w{n != 0, f1, f2};
    if (w.blend) BlendStart(n, d);
    if (player_model_complete()) DrawPlayerBody(item, w);
  }
  while (mark.Above()) MatrixPop();
  clip_left = saved_clip[0];
  clip_top = saved_clip[1];
  clip_right = saved_clip[2];
  clip_bottom = saved_clip[3];
}

}   // namespace

void DrawPlayerModelBlended(Item* item, const int16_t* frame1, const int16_t* frame2, int32_t numerator,
                            int32_t denominator) {
  if (!item || !frame1 || !frame2) return;
  draw_player(item, frame1, frame2, numerator, denominator);
}

void DrawPlayerModel(Item* item) {
  if (!item) return;
  const int16_t* frames[2];
  int32_t d = 1;
  const int32_t n = GetBlendFrames(item, frames, &d);
  const int32_t direction = player.hit_direction;
  if (direction < 0 && n != 0) {
    DrawPlayerModelBlended(item, frames[0], frames[1], n, d);
    return;
  }
  const int16_t* frame = frames[0];
  if (direction >= 0 && direction <= 3) {
    const int16_t* hit = hit_reaction_frame(direction, player.hit_frame);
    if (hit) frame = hit;
  }
  draw_player(item, frame, frame, 0, 1);
}
