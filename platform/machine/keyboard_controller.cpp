/*
 * Holds set-1 scan-code bytes in a time-stamped FIFO until the machine delivers them. Key events
 * become make or break bytes, with an E0 prefix for codes of 0x80 and above, and held[] records
 * which keys are down so a focus loss can send their breaks. The machine reads KbcNextDueNs and
 * calls KbcDeliverNextDue, which latches the front byte into the data port and then calls the
 * handler. Without a handler the byte is still latched and leaves the queue.
 */
#include "platform/machine/keyboard_controller.h"

#include <deque>

namespace {

struct QueuedByte {
  uint8_t byte;
  int64_t at_ns;
};

std::deque<QueuedByte> pending;
InterruptRoutine irq_handler = nullptr;
uint8_t data_port = 0;
// Entries 1 to 0xFF are used; entry 0 never is.
bool held[0x100];   // by code (E0 keys at + 0x80)

void queue_make(uint16_t code, int64_t at) {
  // Right Ctrl, 0x9D, queues E0 then 1D.
  if (code >= 0x80) KbcQueueByte(0xE0, at);
  KbcQueueByte(uint8_t(code & 0x7F), at);
}

void queue_break(uint16_t code, int64_t at) {
  if (code >= 0x80) KbcQueueByte(0xE0, at);
  // Right Ctrl's break is E0 then 9D: the low seven bits with bit 7 set.
  KbcQueueByte(uint8_t((code & 0x7F) | 0x80), at);
}

}   // namespace

void KbcToProgramStart() {
  pending.clear();
  irq_handler = nullptr;
  data_port = 0;
  for (bool& h : held) h = false;
}

void KbcSetIrqHandler(InterruptRoutine handler) { irq_handler = handler; }
InterruptRoutine KbcIrqHandler() { return irq_handler; }

void KbcQueueByte(uint8_t byte, int64_t at_ns) {
  // Bytes keep their order even if a later one is stamped earlier.
  if (!pending.empty() && at_ns < pending.back().at_ns) at_ns = pending.back().at_ns;
  pending.push_back({byte, at_ns});
}

void KbcKeyDown(uint16_t code, int64_t at_ns) {
  if (code == kKbcPause) {
    // Pause has no break code of its own: the whole press and release
    // arrives at once.
    for (uint8_t b : {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}) KbcQueueByte(b, at_ns);
    return;
  }
  // Code 0 and codes past the table are ignored, and so are not recorded in held[].
  if (code == 0 || code >= 0x100) return;
  held[code] = true;
  queue_make(code, at_ns);
}

void KbcKeyUp(uint16_t code, int64_t at_ns) {
  if (code == 0 || code >= 0x100) return;
  held[code] = false;
  queue_break(code, at_ns);
}

void KbcReleaseAll(int64_t at_ns) {
  for (uint16_t code = 1; code < 0x100; ++code)
    if (held[code]) KbcKeyUp(code, at_ns);
}

int64_t KbcNextDueNs() { return pending.empty() ? INT64_MAX : pending.front().at_ns; }

bool KbcDeliverNextDue(int64_t now_ns) {
  // Only one byte per call, so the handler can read each byte before the next one overwrites the
  // data port.
  if (pending.empty() || pending.front().at_ns > now_ns) return false;
  data_port = pending.front().byte;
  pending.pop_front();
  if (irq_handler) irq_handler();
  return true;
}

uint8_t KbcDataPort() { return data_port; }
