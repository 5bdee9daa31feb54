// What an item's data holds. Different objects keep different records there
// (the player's record, a creature's AI record, a door's saved sectors, a
// list of head-turn angles...), so the holder remembers which kind it holds
// and hands a record out only as that kind.
//
// Apart from the record, the holder keeps the list of extra bone rotations
// that the bone chain of an articulated model reads (a creature's head and
// neck turn). An item without one reads zeros, as a sleeping creature must.
#pragma once
#include <cstdint>

struct PlayerRecord;
struct CreatureData;

enum class ItemDataKind : uint8_t {
  kNone = 0,
  kPlayer,     // PlayerRecord
  kCreature,   // CreatureData
  kAngles,     // int16_t angles only (a head that turns)
  kOther,      // a record only its own object's routines read
};

template <class T>
struct ItemDataKindOf {
  static constexpr ItemDataKind value = ItemDataKind::kOther;
};
template <>
struct ItemDataKindOf<PlayerRecord> {
  static constexpr ItemDataKind value = ItemDataKind::kPlayer;
};
template <>
struct ItemDataKindOf<CreatureData> {
  static constexpr ItemDataKind value = ItemDataKind::kCreature;
};
template <>
struct ItemDataKindOf<int16_t> {
  static constexpr ItemDataKind value = ItemDataKind::kAngles;
};

class ItemData {
 public:
  ItemData() = default;

  // Holds `record`; `angles` (with `angle_count` entries) are the extra bone
  // rotations, null when the model turns nothing.
  template <class T>
  void Set(T* record, int16_t* angles = nullptr, int32_t angle_count = 0) {
    kind_ = record ? ItemDataKindOf<T>::value : ItemDataKind::kNone;
    record_ = record;
    angles_ = angles;
    angle_count_ = angles ? angle_count : 0;
  }
  // The record when it is of kind T, else null.
  template <class T>
  T* Get() const {
    return kind_ == ItemDataKindOf<T>::value ? static_cast<T*>(record_) : nullptr;
  }
  void Clear() { *this = ItemData(); }

  ItemDataKind kind() const { return kind_; }
  bool empty() const { return kind_ == ItemDataKind::kNone; }
  // Extra bone rotation `index` of the list; 0 past its end or without one.
  int16_t Angle(int32_t index) const { return index >= 0 && index < angle_count_ ? angles_[index] : int16_t(0); }
  int32_t angle_count() const { return angle_count_; }

 private:
  ItemDataKind kind_ = ItemDataKind::kNone;
  void* record_ = nullptr;
  int16_t* angles_ = nullptr;
  int32_t angle_count_ = 0;
};

// Reads a model's extra bone rotations one after the other, as the bone
// chain asks for them.
class BoneAngleReader {
 public:
  explicit BoneAngleReader(const ItemData& data) : data_(data) {}
  int16_t Next() { return data_.Angle(next_++); }

 private:
  const ItemData& data_;
  int32_t next_ = 0;
};
