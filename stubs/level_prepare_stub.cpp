// Stand-in for the statistics part of level preparation until savegames are
// built (the statistics live in the savegame record).
#include "kernel/level_prepare.h"

void ClearLevelStatistics() {}
