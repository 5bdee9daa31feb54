// Stands in for the player's use of a weapon or medipack chosen in the
// inventory until the player code is built: it only records the call.
#include "stubs/use_player_item_stub.h"

#include "objects/player.h"

UsePlayerItemStubRecord use_player_item_stub;

void UsePlayerItem(int16_t object_id) {
  ++use_player_item_stub.calls;
  use_player_item_stub.last_object = object_id;
}
