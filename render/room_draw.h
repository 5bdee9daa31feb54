// Room drawing through portals: the walk from the camera's room through the
// openings that face the camera, each room narrowed to the screen rectangle
// it is seen through, and the drawing of every listed room's geometry, items,
// static meshes and effects inside that rectangle.
#pragma once
#include <cstdint>

struct Portal;

// The camera's room is a water room (0 in cut-scenes).
extern int32_t view_in_water;

// A room is walked again only when a portal widened its bounds, so the walk
// ends however the level's openings join in circles. As a last guard a
// frame tests at most this many times the level's portals, and the walk goes
// no deeper than twice the level's rooms.
constexpr int32_t kPortalTestsPerPortal = 64;

// Lists and draws the rooms seen from `camera_room`, then the player.
void DrawVisibleRooms(int16_t camera_room);
// Lists the rooms seen through the portals of `room` (recursive).
void CollectVisibleRooms(int16_t room);
// 1 when room `adjoining` is seen through `portal` of `room`; its bounds then
// include the portal's screen rectangle and it is listed.
int32_t ClipPortal(const Portal* portal, int16_t adjoining, int16_t room);
// Geometry, items, static meshes and effects of one room within its bounds;
// the room's bounds and mark return to their between-frames values.
void DrawRoomContents(int16_t room);
void DrawEffectObject(int16_t effect);
// A cut-scene frame: every room of room_list drawn over the whole window;
// returns the ticks it took.
int32_t DrawCutsceneFrame();

// Every room to the empty box and unmarked (level load and tests).
void ResetRoomBounds();
void RoomDrawToProgramStart();
