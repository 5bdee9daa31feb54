// The mouse: set up with every mode set for the screen's size and the
// surface's sensitivities, read into a clamped position and buttons. Nothing
// in the game reads the position yet; it is kept for the modules that will.
#pragma once
#include <cstdint>

// The mouse driver the machine offers (none unless one is attached).
struct MouseDriver {
  int32_t (*reset)();                                         // number of buttons, 0 = failed
  void (*read)(int32_t* buttons, int32_t* dx, int32_t* dy);   // buttons and motion since the last read
  // Interrupt rate, largest position on each axis and the sensitivities
  // (horizontal, vertical, double-speed threshold); null: nothing to set.
  void (*set_up)(int32_t rate, int32_t range_x, int32_t range_y, uint16_t x_speed, uint16_t y_speed,
                 uint16_t double_speed);
};
void MouseDriverAttach(const MouseDriver* driver);   // null: no driver

extern int32_t mouse_button_count;             // from the driver's reset; 0 without a driver
extern int32_t mouse_range_x, mouse_range_y;   // largest position on each axis
extern int32_t mouse_x, mouse_y;
extern int32_t mouse_buttons;

// Resets the driver once per run, then sets the interrupt rate, the ranges
// for display_surface and its sensitivities.
void InitMouse();
void ReadMouse();

void MouseToProgramStart();   // program-start values of this module (driver detached)
