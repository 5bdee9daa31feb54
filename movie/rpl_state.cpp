#include "movie/rpl_state.h"

RplState rpl_state;

void RplStateReset() { rpl_state = RplState{}; }
