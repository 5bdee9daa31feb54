#include "kernel/game/display_keys.h"

#include "accel/accel.h"
#include "accel/accel_textures.h"
#include "kernel/game/game_flow.h"
#include "kernel/world/camera.h"
#include "kernel/world/settings.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "render/display.h"
#include "render/insert.h"

namespace {

constexpr int32_t kDetailThresholds[3] = {0, kPerspectiveThresholdMedium, kPerspectiveThresholdHigh};

bool key_down(int32_t code) { return key_block != nullptr && code >= 0 && code < 256 && key_block->keys[code] != 0; }

// The function keys act once per press: nothing goes on until the key is let go.
void wait_for_release(uint8_t code) {
  while (key_down(code)) WaitForInput();
}

// F1-F4 of the software renderer; true when one of them was handled.
bool software_function_keys() {
  if (key_down(kScanF3)) {
    S_EnlargeViewWindow();
    wait_for_release(kScanF3);
  } else if (key_down(kScanF2)) {
    S_ShrinkViewWindow();
    wait_for_release(kScanF2);
  } else if (key_down(kScanF1)) {
    S_ToggleResolution();
    screen_mode_setting = display_high_res;
    wait_for_release(kScanF1);
  } else if (key_down(kScanF4)) {
    // Low, medium, high, low; a damaged settings value starts again at low.
    detail_level = detail_level >= 0 && detail_level < 2 ? detail_level + 1 : 0;
    perspective_threshold = kDetailThresholds[detail_level];
    wait_for_release(kScanF4);
  } else {
    return false;
  }
  return true;
}

// The accelerator knows only F4: plain or mipmapped textures.
void accelerator_function_keys() {
  if (!key_down(kScanF4)) return;
  detail_level = detail_level == 0 ? 1 : 0;
  wait_for_release(kScanF4);
  AccelLoadLevelTextures(-1);
}

}   // namespace

bool CameraInCutScene() { return CurrentCameraType() == kCameraCutScene; }

int32_t ReadDisplayKeys() {
  if (temporary_display != 0) return -1;
  bool handled = false;
  if (AccelActive()) accelerator_function_keys();
  else handled = software_function_keys();
  return handled ? 1 : 0;
}
