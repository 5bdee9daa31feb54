// Stands in for the bolt emitter and the hammer until they are built: every routine does nothing.
#include "objects/bolt_hammer.h"

void InitBoltEmitter(int16_t) {}
void BoltEmitterControl(int16_t) {}
void BoltEmitterCollision(int16_t, Item*, CollisionProbe*) {}
void DrawBoltEmitter(Item*) {}
void InitHammer(int16_t) {}
void HammerControl(int16_t) {}
void HammerHeadCollision(int16_t, Item*, CollisionProbe*) {}
void HammerBlockCollision(int16_t, Item*, CollisionProbe*) {}
void TrailShotControl(int16_t) {}
