// Object lighting: a base shade for the whole object plus, for meshes with
// normals, a directional term from the brightest light of its room. Shades
// run from 0 (brightest) to 8191 (darkest).
#pragma once
#include <cstdint>

extern int32_t light_vector[3];   // view-space direction, 14 fraction bits
extern int32_t light_scale;       // divisor of the directional term; 0 = none
extern int32_t object_shade;      // base shade of the object being drawn

// Gives each vertex of the mesh being drawn its shade from a normal list
// (count > 0), a shade list (count < 0) or nothing (count 0); returns the
// position after the list.
const int16_t* ShadeObjectVertices(const int16_t* list);

// light_vector from a world direction given as angles.
void SetLightFromAngles(int32_t pitch, int32_t yaw);

// Lights an object at world (x, y, z) from the lights of `room`.
void S_ComputePointLight(int32_t x, int32_t y, int32_t z, int32_t room);
// The same from an explicit light list (the room form reads its room's).
struct RoomLight;
void ComputePointLightFrom(int32_t x, int32_t y, int32_t z, int32_t ambient, const RoomLight* lights,
                           int32_t light_count);

// object_shade from a fixed shade with depth cue; the light is kept.
void S_SetConstantShade(int32_t shade);

void LightingToProgramStart();
