// Stands in for the shared collision routines until they are built: every routine does nothing.
#include "kernel/collision.h"

void CollideCreature(int16_t, Item*, CollisionProbe*) {}
void CollideSolidObject(int16_t, Item*, CollisionProbe*) {}
void CollideDoor(int16_t, Item*, CollisionProbe*) {}
void CollideTrap(int16_t, Item*, CollisionProbe*) {}
