// Stand-in for the accelerator layer until it is built: no board is found,
// so the software renderer stays in charge.
#include "accel/accel.h"

int32_t accel_enabled = 0;
int32_t accel_detail_loaded = 0;

int32_t AccelInit() {
  accel_enabled = 0;
  return 0;
}
void AccelShutdown() {}

// Without a board nothing is drawn; the face lists are only stepped over.
const int16_t* AccelDrawTexturedQuads(const int16_t* faces, int32_t count) {
  return faces + (count > 0 ? count : 0) * 5;
}
const int16_t* AccelDrawTexturedTris(const int16_t* faces, int32_t count) {
  return faces + (count > 0 ? count : 0) * 4;
}
const int16_t* AccelDrawFlatQuads(const int16_t* faces, int32_t count) {
  return faces + (count > 0 ? count : 0) * 5;
}
const int16_t* AccelDrawFlatTris(const int16_t* faces, int32_t count) {
  return faces + (count > 0 ? count : 0) * 4;
}
void AccelDrawSprite(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void AccelDrawLine(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void AccelDrawShadow(const ProjectedVertex*, int32_t) {}
void AccelSetDepthBias(int32_t) {}
// Without a board there is no swap to pace: a frame takes the least it may.
int32_t AccelSwapBuffers() { return 2; }
void AccelClear() {}
void AccelShowOutput() {}
void AccelFadeOut() {}
void AccelDrawBoltSegment(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
