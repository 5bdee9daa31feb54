// What the stand-in for the player's use of an inventory item was asked.
#pragma once
#include <cstdint>

struct UsePlayerItemStubRecord {
  int32_t calls = 0;
  int16_t last_object = -1;
};
extern UsePlayerItemStubRecord use_player_item_stub;
