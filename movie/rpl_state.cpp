/*
 * Holds the player's one global state and its program-start reset.
 */
#include "movie/rpl_state.h"

RplState rpl_state;

void RplStateToProgramStart() { rpl_state = RplState{}; }
