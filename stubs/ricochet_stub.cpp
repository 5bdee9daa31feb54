// Stands in for the ricochet effect until the effect objects are built: it
// records where the shot ended and draws nothing.
#include "stubs/ricochet_stub.h"

#include "objects/effect_objects.h"

RicochetStubRecord ricochet_stub;

void SpawnRicochet(const RoomPoint* point) {
  ++ricochet_stub.calls;
  ricochet_stub.last = *point;
}
