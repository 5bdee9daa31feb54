// Stands in for the artefacts and the receptacle (which start cut-scene
// sequences) until they are built: every routine does nothing.
#include "objects/pickups.h"

void ArtefactPickupCollision(int16_t, Item*, CollisionProbe*) {}
void ArtefactCollision(int16_t, Item*, CollisionProbe*) {}
void ReceptacleCollision(int16_t, Item*, CollisionProbe*) {}
