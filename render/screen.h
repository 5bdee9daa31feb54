// 2D screen primitives.
#pragma once

void S_FadeScreenOut();
