// Result numbers of the movie player's routines: 0 is success, anything else
// one of these. The glue adds its own numbers from 1000 up.
#pragma once
#include <cstdint>

using RplError = int32_t;

constexpr RplError kRplOk = 0;
constexpr RplError kRplNoAudioMemory = 3;        // RplOpenAudio
constexpr RplError kRplNoCodecMemory = 12;       // RplNewCodec
constexpr RplError kRplNoDisplayMode = 13;       // RplOpenDisplay
constexpr RplError kRplNoBlockListMemory = 14;   // RplAllocBlockList
constexpr RplError kRplNoStreamMemory = 15;      // RplOpenMovie
constexpr RplError kRplCannotOpenMovie = 17;     // RplOpenMovie, RplOpenFile, RplAddReadRequest
constexpr RplError kRplCannotOpenHeader = 19;    // RplOpenMovieFile: the file would not open
constexpr RplError kRplBadHeader = 20;           // RplOpenMovieFile: header, catalogue or format
constexpr RplError kRplSeekFailed = 23;          // RplReadToSector
constexpr RplError kRplShortRead = 25;           // RplReadToSector
constexpr RplError kRplNoFilledCallback = 27;    // RplOpenAudio
constexpr RplError kRplFrameNotLoaded = 29;      // play step, video state
constexpr RplError kRplNoImageBuffer = 31;       // RplAttachImage, RplDetachImage
constexpr RplError kRplPastLastFrame = 32;       // play step, video state
constexpr RplError kRplSoundPastEnd = 33;        // play step, sound state
constexpr RplError kRplDisplayClosed = 35;       // RplSetupOutput
constexpr RplError kRplNullAudio = 38;           // RplSetAudioBuffer, RplCloseAudio
constexpr RplError kRplNoImage = 41;             // RplAttachImage: the image has no frame buffer
constexpr RplError kRplImageAttached = 42;       // RplAttachImage: an image is attached already
constexpr RplError kRplImageRefused = 43;        // RplAttachImage, RplDetachImage: the generic module did nothing
