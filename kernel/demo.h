// Demo playback.
#pragma once
#include <cstdint>

int32_t PlayDemo();

// The recorded input word of the next logic frame into input_bits; -1 at the
// end of the recording.
int32_t NextDemoInput();
