/*
 * Answers the program's local-time question by handing it to the host backend.
 */
#include "platform/machine/clock.h"

#include "platform/machine/host.h"

MachineTimeOfDay MachineLocalTime() { return HostLocalTime(); }
