// Stands in for the bosses and statues until they are built: every routine does nothing.
#include "objects/bosses.h"
#include "objects/statues_mummy.h"

void WingedBruteControl(int16_t) {}
void InitWinglessBrute(int16_t) {}
void UpdateCentaur(int16_t) {}
void GiantBossControl(int16_t) {}
void FlyingBossControl(int16_t) {}
void UpdateMissile(int16_t) {}
void PrepareMummy(int16_t) {}
void UpdateMummy(int16_t) {}
