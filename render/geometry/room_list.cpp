/*
 * Keeps up to kRoomListSize distinct room numbers in the order first added; a full list refuses
 * new ones.
 */
#include "render/geometry/room_list.h"

int16_t room_list[kRoomListSize];
int32_t room_list_count = 0;

int32_t AddRoomToList(int16_t room) {
  for (int32_t i = 0; i < room_list_count; ++i)
    if (room_list[i] == room) return 1;
  if (room_list_count >= kRoomListSize) return 0;
  room_list[room_list_count++] = room;
  return 1;
}

void RoomListToProgramStart() { room_list_count = 0; }
