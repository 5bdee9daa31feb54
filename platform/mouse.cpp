/*
 * Keeps a mouse position and button state clamped to the current screen through an attachable
 * driver table. MouseDriverAttach stores the driver; the first InitMouse with a driver resets it,
 * and every call sizes the ranges from display_surface and hands them to the optional set_up.
 * ReadMouse adds the driver's motion to the position and clamps it. MouseToProgramStart detaches
 * and clears everything, so the next InitMouse resets again.
 */
#include "platform/mouse.h"

#include <algorithm>

#include "platform/platform.h"

int32_t mouse_button_count = 0;
int32_t mouse_range_x = 0, mouse_range_y = 0;
int32_t mouse_x = 0, mouse_y = 0;
int32_t mouse_buttons = 0;

namespace {

const MouseDriver* mouse_driver = nullptr;
bool mouse_was_reset = false;
constexpr int32_t kMouseInterruptRate = 2;   // the driver's rate code for its motion interrupt

}   // namespace

void MouseDriverAttach(const MouseDriver* driver) { mouse_driver = driver; }

void MouseToProgramStart() {
  mouse_driver = nullptr;
  mouse_was_reset = false;
  mouse_button_count = 0;
  mouse_range_x = mouse_range_y = 0;
  mouse_x = mouse_y = 0;
  mouse_buttons = 0;
}

void InitMouse() {
  if (mouse_driver == nullptr) return;
  if (!mouse_was_reset) {
    mouse_button_count = mouse_driver->reset();
    mouse_was_reset = true;
  } else {
    mouse_button_count = 0;   // only the first reset reports the buttons
  }
  if (display_surface == nullptr) return;
  // A low-resolution screen gets twice the horizontal range, so the mouse
  // does not feel coarse at 320 pixels.
  const int32_t width = display_surface->width;
  // For example, a 320-wide screen gives (320 - 1) * 2 = 638, and a 640-wide one gives 639.
  mouse_range_x = width <= 320 ? (width - 1) * 2 : width - 1;
  mouse_range_y = display_surface->height - 1;
  if (mouse_driver->set_up != nullptr)
    mouse_driver->set_up(kMouseInterruptRate, mouse_range_x, mouse_range_y, display_surface->mouse_x_speed,
                         display_surface->mouse_y_speed, display_surface->mouse_double_speed);
  // std::clamp needs low <= high, and a zero-width surface would give a range of -2, hence the max
  // with 0.
  mouse_x = std::clamp(mouse_x, 0, std::max(mouse_range_x, 0));
  mouse_y = std::clamp(mouse_y, 0, std::max(mouse_range_y, 0));
}

void ReadMouse() {
  if (!mouse_was_reset || mouse_driver == nullptr) {
    mouse_x = mouse_y = mouse_buttons = 0;
    return;
  }
  int32_t buttons = 0, dx = 0, dy = 0;
  mouse_driver->read(&buttons, &dx, &dy);
  mouse_buttons = buttons;
  // The sum is taken in 64 bits so a large motion cannot overflow before the clamp.
  mouse_x = int32_t(std::clamp<int64_t>(int64_t(mouse_x) + dx, 0, std::max(mouse_range_x, 0)));
  mouse_y = int32_t(std::clamp<int64_t>(int64_t(mouse_y) + dy, 0, std::max(mouse_range_y, 0)));
}
