// The flip map: rooms swapped with their flipped forms while items and
// effects stay with the room numbers; and the music triggers.
#include "kernel/world/flip_map.h"

#include <utility>

#include "kernel/world/game_flow_state.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/player_record.h"
#include "kernel/world/sectors.h"
#include "kernel/world/sound_effects.h"
#include "kernel/world/triggers.h"
#include "platform/cd_audio.h"

int32_t rooms_flipped = 0;
int32_t flip_switches[10] = {};
int16_t music_trigger_flags[64] = {};
int16_t end_music_frames = 0;

void FlipMapToProgramStart() {
  rooms_flipped = 0;
  for (int32_t& s : flip_switches) s = 0;
  for (int16_t& f : music_trigger_flags) f = 0;
  end_music_frames = 0;
}

namespace {

constexpr int32_t kMusicPlayedOnce = 0x100;

// Takes off (sign 1) or puts back (sign -1) the floor every block in the
// room holds; a hidden, moving or falling block holds none.
void shift_room_blocks(int16_t room, int32_t sign) {
  int32_t guard = 0;
  for (int16_t i = rooms[room].first_item; i >= 0 && i < kItemTableSize && guard < kItemTableSize;
       i = items[i].next_item, ++guard) {
    const int32_t height = BlockFloorHeld(items[i]);
    if (height) ShiftSectorFloor(&items[i], sign * height);
  }
}

int16_t player_state() { return player_item ? player_item->current_state : -1; }

}   // namespace

void ClearRoomBlockFloors(int16_t room) { shift_room_blocks(room, 1); }
void RestoreRoomBlockFloors(int16_t room) { shift_room_blocks(room, -1); }

void ToggleFlipRooms() {
  mn_halt_ambients();
  for (int16_t r = 0; r < room_count; ++r) {
    const int16_t other = rooms[r].flipped_room;
    if (other < 0 || other >= room_count) continue;
    ClearRoomBlockFloors(r);
    std::swap(rooms[r], rooms[other]);
    rooms[r].flipped_room = other;
    rooms[other].flipped_room = -1;
    // Each room number keeps its own item and effect lists: the lists are
    // exchanged back, so the other slot does not share this room's lists.
    std::swap(rooms[r].first_item, rooms[other].first_item);
    std::swap(rooms[r].first_effect, rooms[other].first_effect);
    RestoreRoomBlockFloors(r);
  }
  rooms_flipped = !rooms_flipped;
}

void MusicTriggerFilter(int32_t track, uint16_t trigger_word, int32_t condition) {
  if (track < 2 || track > 63) return;
  const bool played = music_trigger_flags[track] & kMusicPlayedOnce;
  const int16_t state = player_state();
  switch (track) {
    case 28:
      if (played && state == 28) track = 29;   // jumping up
      break;
    case 37:
    case 41:
      if (state != 10) return;   // only while hanging
      break;
    case 42:
      if (played && state == 10) track = 43;
      break;
    case 49:
      if (state != 33) return;   // treading water at the surface
      break;
    case 50:
      if (played) {
        if (++end_music_frames == 120) {
          level_finished = 1;
          end_music_frames = 0;
        }
      } else if (state != 55) {
        return;
      }
      break;
    default:
      break;
  }
  ApplyMusicTrigger(track, trigger_word, condition);
}

void ApplyMusicTrigger(int32_t track, uint16_t trigger_word, int32_t condition) {
  if (track < 0 || track >= 64) return;
  int16_t& flags = music_trigger_flags[track];
  if (flags & kMusicPlayedOnce) return;
  const uint16_t code = trigger_word & kTriggerCodeBits;
  if (condition == kTriggerSwitch) flags = int16_t(flags ^ code);
  else if (condition == kTriggerPadOff) flags = int16_t(flags & ~code);
  else if (code) flags = int16_t(flags | code);

  if ((flags & kTriggerCodeBits) == kTriggerCodeBits) {
    if (trigger_word & kTriggerOnce) flags = int16_t(flags | kMusicPlayedOnce);
    if (track != music_track) S_StartMusicTrack(track);
  } else {
    S_EndMusic();
  }
}
