// Stands in for the traps, the bolt emitter and the hammer until they are built: every routine does nothing.
#include "objects/traps.h"
#include "objects/bolt_hammer.h"

void CrumblingSlabControl(int16_t) {}
void CrumblingSlabFloor(Item*, int32_t, int32_t, int32_t, int16_t*) {}
void CrumblingSlabCeiling(Item*, int32_t, int32_t, int32_t, int16_t*) {}
void WallBladeControl(int16_t) {}
void SwingingBladeControl(int16_t) {}
void DroppingCeilingControl(int16_t) {}
void InitRollingBallTrap(int16_t) {}
void RollingBallTrapControl(int16_t) {}
void RollingBallTrapCollision(int16_t, Item*, CollisionProbe*) {}
void SpikeBedCollision(int16_t, Item*, CollisionProbe*) {}
void InitFallingSword(int16_t) {}
void FallingSwordControl(int16_t) {}
void FallingSwordCollision(int16_t, Item*, CollisionProbe*) {}
void SlowPuffControl(int16_t) {}
void FireSourceControl(int16_t) {}
void LavaSprayControl(int16_t) {}
void LavaBlobControl(int16_t) {}
void CreepingLavaControl(int16_t) {}
void FlyingDartControl(int16_t) {}
void DartLauncherControl(int16_t) {}
void FireEffectControl(int16_t) {}
void FloorHatchControl(int16_t) {}
void FloorHatchFloor(Item*, int32_t, int32_t, int32_t, int16_t*) {}
void FloorHatchCeiling(Item*, int32_t, int32_t, int32_t, int16_t*) {}
void InitBoltEmitter(int16_t) {}
void BoltEmitterControl(int16_t) {}
void BoltEmitterCollision(int16_t, Item*, CollisionProbe*) {}
void DrawBoltEmitter(Item*) {}
void InitHammer(int16_t) {}
void HammerControl(int16_t) {}
void HammerHeadCollision(int16_t, Item*, CollisionProbe*) {}
void HammerBlockCollision(int16_t, Item*, CollisionProbe*) {}
void TrailShotControl(int16_t) {}
