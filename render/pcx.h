// PCX picture loader: 256-colour run-length pictures of the screen's size,
// decoded straight into the screen buffer, the palette into level_palette.
#pragma once
#include <cstdint>

// Loads "<name>.pcx" (a data path such as "data\\titleh") into the back
// buffer and decodes it; the result is DecodePcx's. A missing file ends the
// program through the whole-file loader.
int32_t S_LoadPcxScreen(const char* name);

// Decodes a whole PCX file of `size` bytes. 1 on success; 0 when the header
// is refused, a dimension is 0 or less, the picture would not fit the screen
// buffer, or the file ends before its last pixel or palette. On 0 the screen
// and the palette are left as they were.
int32_t DecodePcx(const uint8_t* file, int32_t size);
