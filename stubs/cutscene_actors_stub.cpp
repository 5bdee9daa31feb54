// Stands in for the cut-scene actors until cut-scene playback is built.
#include "kernel/cutscene.h"

void CutSceneActorSetsOrigin(int16_t) {}
void CutSceneActorInit(int16_t) {}
void CutSceneActorAtOrigin(int16_t) {}
void CutSceneActorAnimate(int16_t) {}
