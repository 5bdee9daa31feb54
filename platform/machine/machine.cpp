#include "platform/machine/machine.h"

#include <algorithm>
#include <csignal>

#include "platform/machine/cd_drive.h"
#include "platform/machine/host.h"
#include "platform/machine/keyboard_controller.h"
#include "platform/machine/ports.h"
#include "platform/machine/sound_kit.h"
#include "platform/machine/timer_service.h"
#include "platform/machine/video.h"

namespace {

constexpr int64_t kIdleStepNs = 1000000;   // the longest single idle step: 1 ms

MachineQuitHandler quit_handler = nullptr;
volatile std::sig_atomic_t quit_requested = 0;
bool quitting = false;   // the quit handler is at work: the program is on its way out
bool in_poll = false;

// The window shows what the screen holds whenever that has changed, however
// it was written (frame copies, a movie's writes through the bank window, a
// display start, a mode set, the palette, the board): a changed screen is
// presented at most once in each 60 Hz tick of machine time, at the first
// poll or finished frame that finds it changed.
constexpr int64_t kPresentsPerSecond = 60;
struct Presented {
  uint32_t generation = 0;   // the card's count at the last present
  int64_t tick = -1;         // the 60 Hz tick it fell in
};
Presented presented;

void present_changed_screen() {
  const uint32_t generation = VideoScreenGeneration();
  if (generation == presented.generation) return;
  const int64_t tick = HostNowNs() * kPresentsPerSecond / 1000000000;
  if (tick == presented.tick) return;
  presented = {generation, tick};
  HostPresent();
}

}   // namespace

void MachineToProgramStart() {
  TimerServiceToProgramStart();
  KbcToProgramStart();
  PortsToProgramStart();
  VideoToProgramStart();
  SoundKitToProgramStart();
  CdDriveToProgramStart();
  quit_handler = nullptr;
  quit_requested = 0;
  quitting = false;
  in_poll = false;
  presented = Presented{};
}

int64_t MachineNowNs() { return HostNowNs(); }

uint32_t MachineShownGeneration() { return presented.generation; }

void MachineSetQuitHandler(MachineQuitHandler handler) { quit_handler = handler; }

void MachineRequestQuit() { quit_requested = 1; }

void MachinePoll() {
  // An "interrupt routine" that idles would poll again from inside itself;
  // the hardware would not nest like that, so neither do we.
  if (in_poll) return;
  in_poll = true;
  HostPollEvents();
  const int64_t now = HostNowNs();
  for (;;) {
    const int64_t key_due = KbcNextDueNs();
    const int64_t timer_due = TimerNextDueNs();
    if (key_due > now && timer_due > now) break;
    // At the same moment the keyboard byte comes first.
    if (key_due <= timer_due) KbcDeliverNextDue(now);
    else TimerRunNextDue(now);
  }
  SoundKitPoll();
  present_changed_screen();
  in_poll = false;
  if (quit_requested) {
    quit_requested = 0;
    // The way out may poll (a fade, a wait for a key's release); a second
    // close or signal meanwhile must not start it again from inside itself.
    if (quitting) return;
    quitting = true;
    if (quit_handler) quit_handler();
    MachineExit(0);
  }
}

void MachineFrameShown() {
  HostFrameShown();
  present_changed_screen();
}

void MachineIdle() {
  const int64_t now = HostNowNs();
  const int64_t next = std::min(KbcNextDueNs(), TimerNextDueNs());
  const int64_t deadline = std::min(next, now + kIdleStepNs);
  if (deadline > now) HostIdleUntil(deadline);
  MachinePoll();
}

void MachineWriteError(const char* text) { HostWriteError(text); }

void MachineExit(int code) { HostExit(code); }
