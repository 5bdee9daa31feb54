// Stands in for the armed enemies, bosses and statues until they are built: every routine does nothing.
#include "objects/armed_enemies.h"
#include "objects/bosses.h"
#include "objects/statues_mummy.h"

int16_t recurring_gunman_item = -1;

void GunmanAControl(int16_t) {}
void GunmanBControl(int16_t) {}
void InitGunmanC(int16_t) {}
void GunmanCControl(int16_t) {}
void DrawGunmanC(Item*) {}
void GunmanDControl(int16_t) {}
void InitGunmanE(int16_t) {}
void GunmanEControl(int16_t) {}
void ClimbingBiterControl(int16_t) {}
void GunFlashControl(int16_t) {}
void WingedBruteControl(int16_t) {}
void InitWinglessBrute(int16_t) {}
void UpdateCentaur(int16_t) {}
void GiantBossControl(int16_t) {}
void FlyingBossControl(int16_t) {}
void UpdateMissile(int16_t) {}
void PrepareMummy(int16_t) {}
void UpdateMummy(int16_t) {}
