// Wall-clock facts the program may ask the machine for. The core never reads
// the host clock itself: the SDL backend answers with the host's local time,
// the headless backend with a time a test sets.
#pragma once

struct MachineTimeOfDay {
  int year = 1996, month = 11, day = 21;
  int hours = 0, minutes = 0, seconds = 0;
};
MachineTimeOfDay MachineLocalTime();
