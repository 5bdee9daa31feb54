// Stands in for the object-mesh drawer until the projection module lands.
#include "render/mesh_draw.h"

void DrawObjectMesh(const int16_t*) {}
