// What the stand-ins for the settings and display routines that the
// input word calls were asked, and what they answer, for tests.
#pragma once
#include <cstdint>

struct InputServicesStubRecord {
  int32_t enlarge_calls = 0;     // S_EnlargeViewWindow
  int32_t shrink_calls = 0;      // S_ShrinkViewWindow
  int32_t toggle_calls = 0;      // S_ToggleResolution (it also flips display_high_res)
};
extern InputServicesStubRecord input_services_stub;
// Also puts detail_level back to its program-start value.
void InputServicesStubReset();
