// The keyboard controller: PC set-1 scan-code bytes wait here until the
// machine delivers them, one byte per keyboard interrupt, to the handler the
// program installed. The handler reads the byte from port 0x60.
#pragma once
#include <cstdint>

using InterruptRoutine = void (*)();

void KbcSetIrqHandler(InterruptRoutine handler);   // null: bytes are dropped
InterruptRoutine KbcIrqHandler();

// Queues one byte to arrive at machine time `at_ns` (the bytes keep their order).
void KbcQueueByte(uint8_t byte, int64_t at_ns);

// Host key events as the keyboard would send them. `code` is a set-1 make
// code, + 0x80 for a key sent with the E0 prefix (so right Ctrl is 0x9D).
// kKbcPause sends the six-byte Pause sequence.
constexpr uint16_t kKbcPause = 0x145;
void KbcKeyDown(uint16_t code, int64_t at_ns);   // also used for auto-repeat
void KbcKeyUp(uint16_t code, int64_t at_ns);
void KbcReleaseAll(int64_t at_ns);   // focus lost: a break for every held key

// Machine internals.
void KbcToProgramStart();
int64_t KbcNextDueNs();
bool KbcDeliverNextDue(int64_t now_ns);
uint8_t KbcDataPort();   // what port 0x60 reads
