// What the stand-ins around the input word's settings were asked, for tests.
// The display keys' routines are real now (render/display.h); tests read
// their effects on window_scale and display_high_res.
#pragma once
#include <cstdint>

struct InputServicesStubRecord {};
extern InputServicesStubRecord input_services_stub;
// Also puts detail_level back to its program-start value.
void InputServicesStubToProgramStart();
