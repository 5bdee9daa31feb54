// Which program this is: the software-only program kelvsw differs from kelv
// in a handful of places (no accelerator, no mouse, low-resolution display
// and medium detail first), all of which test this one switch. main() sets
// it after the program-start reset; false at program start.
#pragma once

extern bool software_only_build;
