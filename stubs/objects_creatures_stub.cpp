// Stands in for the armed enemies until they are built: every routine does nothing.
#include "objects/armed_enemies.h"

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
