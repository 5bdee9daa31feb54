// The list of rooms the drawing walks; collision borrows it between frames
// to list the rooms near the player.
#pragma once
#include <cstdint>

constexpr int32_t kRoomListSize = 100;

extern int16_t room_list[kRoomListSize];
extern int32_t room_list_count;

// Appends `room` unless it is listed already or the list is full; 1 when listed.
int32_t AddRoomToList(int16_t room);
void RoomListToProgramStart();
