// Vertex projection, shading and the mesh walks that hand faces to the
// insertion routines.
#pragma once
#include <cstdint>

// Projects, shades and inserts one object mesh under the top matrix.
void DrawObjectMesh(const int16_t* mesh);
