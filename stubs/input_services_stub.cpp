// Stand-ins for the display routines of the function keys, until their modules are built.
#include "stubs/input_services_stub.h"

#include "kernel/camera.h"
#include "kernel/game_flow.h"
#include "kernel/settings.h"
#include "render/display.h"

InputServicesStubRecord input_services_stub;

void InputServicesStubReset() {
  input_services_stub = InputServicesStubRecord{};
  detail_level = 0;
}


void S_EnlargeViewWindow() { ++input_services_stub.enlarge_calls; }
void S_ShrinkViewWindow() { ++input_services_stub.shrink_calls; }

void S_ToggleResolution() {
  ++input_services_stub.toggle_calls;
  display_high_res = display_high_res ? 0 : 1;
}
