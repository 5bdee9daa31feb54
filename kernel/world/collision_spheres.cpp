/*
 * Builds per-mesh bounding spheres and mesh-fixed points by replaying an item's skeleton on the
 * matrix stack. apply_root puts the item's rotation and the nearest key frame's root offset and
 * rotation on the current top. BoneWalk then applies each bone's pop, push, offset, frame rotation
 * and extra angles in mesh order, popping only matrices it pushed itself. BuildItemSpheres reads
 * each mesh's sphere centre from the top's translation, SphereContactMask compares two items'
 * world spheres, and MeshPointToWorld stops the walk at one mesh. Each caller pushes one matrix
 * before the walk and pops it after Finish.
 */
#include "kernel/world/collision_spheres.h"

#include "kernel/world/items.h"
#include "kernel/world/key_frames.h"
#include "kernel/world/level.h"
#include "kernel/world/object_types.h"
#include "render/geometry/matrix.h"

namespace {

// Bone flags.
constexpr int32_t kBonePop = 0x01;
constexpr int32_t kBonePush = 0x02;
constexpr int32_t kBoneRotateX = 0x04;
constexpr int32_t kBoneRotateY = 0x08;
constexpr int32_t kBoneRotateZ = 0x10;

// The bounding sphere that opens mesh `index` of mesh_pointers; a mesh whose
// header would run past the mesh data gets a sphere of radius 0.
MeshSphere mesh_sphere(int32_t index) {
  if (index < 0 || index >= mesh_pointer_count || !mesh_pointers[index]) return {0, 0, 0, 0};
  const int16_t* m = mesh_pointers[index];
  // The header is four words: centre x, y, z and radius.
  if (m - mesh_data + 4 > mesh_word_count) return {0, 0, 0, 0};
  return {m[0], m[1], m[2], m[3]};
}

// Walks an item's bone chain on the matrix stack. The walk only pops what it
// pushed itself, so a damaged bone list cannot pop the caller's matrices, and
// Finish drops whatever the bones left pushed.
class BoneWalk {
 public:
  // angles_ hands out the item's extra bone angles in the order the bones ask for them.
  BoneWalk(const Item& item, const int16_t* frame)
      : type_(object_types[item.object]), frame_(frame), angles_(item.data) {}

  // Applies the bone and the frame rotation of mesh i (1 .. count - 1).
  void Apply(int32_t i) {
    // Four words per bone: flags and the x, y, z offset; mesh i uses bone i - 1.
    const int32_t* bone = bone_words + type_.bone_index + (i - 1) * 4;
    // A pop with nothing of its own pushed is ignored.
    if ((bone[0] & kBonePop) && depth_ > 0) {
      MatrixPop();
      --depth_;
    }
    if (bone[0] & kBonePush) {
      MatrixPush();
      ++depth_;
    }
    MatrixTranslateLocal(bone[1], bone[2], bone[3]);
    MatrixRotatePacked(KeyFrameRotation(frame_, i));
    // The extra angles are taken in Y, X, Z order, one per flag set, so the flags decide which
    // angle each bone receives.
    if (bone[0] & kBoneRotateY) MatrixRotateY(angles_.Next());
    if (bone[0] & kBoneRotateX) MatrixRotateX(angles_.Next());
    if (bone[0] & kBoneRotateZ) MatrixRotateZ(angles_.Next());
  }
  void Finish() {
    // Leaves the stack at the depth the walk started from.
    for (; depth_ > 0; --depth_) MatrixPop();
  }

 private:
  const ObjectType& type_;
  const int16_t* frame_;
  BoneAngleReader angles_;
  int32_t depth_ = 0;
};

bool has_model(const Item* item) {
  if (!item || item->object < 0 || item->object >= kObjectTypeCount) return false;
  const ObjectType& type = object_types[item->object];
  return (type.flags & kObjLoaded) && type.mesh_count > 0;
}

// Root offset and first rotation of the item's nearest key frame.
const int16_t* apply_root(const Item& item) {
  // Works on the current top, so the caller must push first.
  MatrixRotateYXZ(item.pose.yaw, item.pose.pitch, item.pose.roll);
  const int16_t* frame = GetNearestFrame(&item);
  MatrixTranslateLocal(frame[kFrameRootX], frame[kFrameRootY], frame[kFrameRootZ]);
  MatrixRotatePacked(KeyFrameRotation(frame, 0));
  return frame;
}

void push_cleared_identity() {
  MatrixPushIdentity();
  // Zero translation keeps the results relative to the item's origin; the callers add the item's
  // position themselves.
  matrix_top->m[kM03] = matrix_top->m[kM13] = matrix_top->m[kM23] = 0;
}

}   // namespace

int32_t BuildItemSpheres(const Item* item, MeshSphere* out, int32_t world) {
  if (!has_model(item)) return 0;
  const ObjectType& type = object_types[item->object];
  // Meshes past 32 get no sphere.
  const int32_t count = type.mesh_count < kMaxSphereMeshes ? type.mesh_count : kMaxSphereMeshes;

  Vector3 base;
  // World mode starts from a cleared identity and adds the pose afterwards; otherwise the caller's
  // top is translated, so centres come out in its frame.
  if (world) {
    base = {item->pose.x, item->pose.y, item->pose.z};
    push_cleared_identity();
  } else {
    MatrixPush();
    MatrixTranslateWorld(item->pose.x, item->pose.y, item->pose.z);
  }
  const int16_t* frame = apply_root(*item);
  BoneWalk bones(*item, frame);
  for (int32_t i = 0; i < count; ++i) {
    // Mesh 0 sits on the root frame alone.
    if (i > 0) bones.Apply(i);
    const MeshSphere s = mesh_sphere(type.first_mesh + i);
    // Pushed and popped so the sphere offset does not carry into the next bone.
    MatrixPush();
    MatrixTranslateLocal(s.x, s.y, s.z);
    // The translation column is fixed point, shifted down by kFixedShift into level units.
    out[i] = {base.x + (matrix_top->m[kM03] >> kFixedShift), base.y + (matrix_top->m[kM13] >> kFixedShift),
              base.z + (matrix_top->m[kM23] >> kFixedShift), s.radius};
    MatrixPop();
  }
  bones.Finish();
  MatrixPop();
  return count;
}

uint32_t SphereContactMask(Item* item, const Item* other) {
  MeshSphere mine[kMaxSphereMeshes];
  MeshSphere theirs[kMaxSphereMeshes];
  const int32_t n = BuildItemSpheres(item, mine, 1);
  const int32_t m = BuildItemSpheres(other, theirs, 1);
  uint32_t mask = 0;
  for (int32_t i = 0; i < n; ++i) {
    // Zero-radius spheres, from meshes with a bad header, never touch.
    if (mine[i].radius <= 0) continue;
    for (int32_t j = 0; j < m; ++j) {
      if (theirs[j].radius <= 0) continue;
      // Level coordinates and radii make squares beyond 32 bits.
      const int64_t dx = int64_t(theirs[j].x) - mine[i].x;
      const int64_t dy = int64_t(theirs[j].y) - mine[i].y;
      const int64_t dz = int64_t(theirs[j].z) - mine[i].z;
      const int64_t reach = int64_t(mine[i].radius) + theirs[j].radius;
      // Squared distance below the squared radius sum, so spheres that merely touch do not count.
      if (dx * dx + dy * dy + dz * dz < reach * reach) {
        // The first contact sets the bit, and the rest of other's spheres are skipped.
        mask |= 1u << i;
        break;
      }
    }
  }
  if (item) item->touch_bits = mask;
  return mask;
}

void MeshPointToWorld(const Item* item, Vector3* point, int32_t mesh) {
  if (!has_model(item)) {
    // Without a model the point is a plain offset from the pose.
    if (item) *point = {item->pose.x + point->x, item->pose.y + point->y, item->pose.z + point->z};
    return;
  }
  const int32_t count = object_types[item->object].mesh_count;
  // A mesh past the model's last is clamped to it; a negative mesh walks no bones and uses the
  // root frame.
  if (mesh >= count) mesh = count - 1;
  push_cleared_identity();
  const int16_t* frame = apply_root(*item);
  BoneWalk bones(*item, frame);
  for (int32_t i = 1; i <= mesh; ++i) bones.Apply(i);
  MatrixTranslateLocal(point->x, point->y, point->z);
  *point = {item->pose.x + (matrix_top->m[kM03] >> kFixedShift), item->pose.y + (matrix_top->m[kM13] >> kFixedShift),
            item->pose.z + (matrix_top->m[kM23] >> kFixedShift)};
  bones.Finish();
  MatrixPop();
}
