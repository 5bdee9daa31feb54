// I/O ports of the virtual PC: keyboard data (0x60), interrupt controller
// (0x20), VGA sequencer (0x3C4/0x3C5), DAC (0x3C7-0x3C9), graphics
// controller (0x3CE/0x3CF), input status (0x3DA) and the game port (0x201).
#pragma once
#include <cstdint>

uint8_t PortIn8(uint16_t port);
void PortOut8(uint16_t port, uint8_t value);

// How many end-of-interrupt commands reached the interrupt controller.
uint32_t PicEoiCount();
void PortsToProgramStart();

// Game port: returns the port byte for the current time (bits 0-3 one-shots,
// bits 4-7 buttons, active low). A device can be plugged in by a backend.
struct GamePortDevice {
  uint8_t (*read)(int64_t now_ns);
  void (*trigger)(int64_t now_ns);
};
void GamePortAttach(const GamePortDevice* device);   // null: nothing plugged
