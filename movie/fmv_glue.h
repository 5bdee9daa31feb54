// The glue between the game and the movie player: the 200 Hz movie clock,
// the two sound buffers the sound kit plays in turn, and the pacing of the
// frame loop, which slaves the movie clock to the sound actually heard.
#pragma once
#include <cstdint>

#include "movie/codec.h"
#include "movie/movie_audio.h"
#include "movie/movie_stream.h"
#include "platform/machine/sound_kit.h"

// Glue error numbers.
constexpr RplError kFmvNoCodecExtra = 1001;
constexpr RplError kFmvNoOwnBuffer = 1003;
constexpr RplError kFmvNoSampleRecord = 1008;
constexpr RplError kFmvNoAudioExtra = 1015;
constexpr RplError kFmvCannotOpenMovie = 1018;
constexpr RplError kFmvSoundEnded = 1020;
constexpr RplError kFmvBufferFlagWithoutBuffer = 1023;
constexpr RplError kFmvNoSoundBuffer = 34;

constexpr int32_t kFmvClockRate = 200;

struct FmvCodecExtra {
  int32_t own_buffer = 0;
  uint16_t** cell = nullptr;   // holds the own frame buffer, or null
};

// The kit's start request, then the glue's two buffer words: the buffer
// that plays and the other one.
struct FmvSample {
  KitSampleRequest request;
  uint8_t* playing = nullptr;
  uint8_t* other = nullptr;
};

struct FmvVoice {
  FmvSample* sample = nullptr;
  int32_t voice = -1;
  int32_t clock_at_buffer_start = 0;   // fmv_clock when the playing buffer began
};

struct FmvAudioExtra {
  int32_t buffers_completed = 0;
  int32_t clock_step = 1;
  float ticks_per_buffer = 0.0f;
  int32_t bytes_per_second = 0;
  FmvVoice* voice = nullptr;
};

extern volatile int32_t fmv_clock;
extern int32_t fmv_clock_event;
extern int32_t fmv_driver_handle;
extern int32_t fmv_driver_caps;
extern MovieAudio* fmv_current_audio;
void FmvGlueToProgramStart();

RplError FmvStartClock(int32_t driver_handle, int32_t driver_caps);
RplError FmvStopClock();
void FmvClockTick();
RplError FmvOpenMovie(MovieStream** stream, MovieProgress progress, int32_t interval, const char* path,
                      int32_t ring_bytes);
RplError FmvCloseMovie(MovieStream* stream);
RplError FmvOpenCodec(MovieCodec** codec, int32_t width, int32_t height, int32_t x, int32_t y, int32_t clip_x,
                      int32_t clip_y, int32_t clip_width, int32_t clip_height, int32_t own_buffer, int32_t flags);
RplError FmvCloseCodec(MovieCodec* codec);
RplError FmvOpenAudio(MovieAudio** audio, int32_t buffer_bytes, int32_t unit, int32_t raw, int32_t piece,
                      int32_t channels, int32_t rate, int32_t bits);
RplError FmvCloseAudio(MovieAudio* audio);
// 0, or -1 when the kit had no voice for the sample.
RplError FmvStartAudio(MovieAudio* audio);
RplError FmvStopAudio(MovieAudio* audio);
void FmvAudioFilled(MovieAudio* audio);
int32_t FmvAudioBufferDone(KitSampleRequest* request);
// True while the movie's voice plays (its last buffer not yet heard out).
bool FmvSoundPlaying(const MovieAudio* audio);
RplError FmvPreload(MovieStream* stream, MovieCodec* codec, MovieAudio* audio);
RplError FmvOpenDisplay();
RplError FmvCloseDisplay();
RplError FmvSetupOutput(MovieCodec* codec, int32_t a);
RplError FmvResumeClock(MovieStream* stream);
RplError FmvPauseClock(MovieStream* stream);
RplError FmvAdjustClock(MovieStream* stream, int32_t ticks);
RplError FmvPlayStep(MovieStream* stream, MovieCodec* codec, MovieAudio* audio, void* image, int32_t x, int32_t y,
                     const uint8_t* mix_picture, int32_t b);
int32_t FmvGetMovieTime(const MovieStream* stream);
// Bytes the movie's voice has played of its current buffer.
int32_t FmvGetVoicePosition(const MovieAudio* audio);
RplError FmvSetCurrentAudio(MovieAudio* audio);
// Frames decoded beyond those the movie clock has reached (negative: behind).
int32_t FmvGetFramesAhead(const MovieStream* stream);
// New placement, clip window and flags; the next FmvSetupOutput applies them.
RplError FmvSetPlacement(MovieCodec* codec, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y, int32_t clip_width,
                         int32_t clip_height, int32_t flags);
// kFmvNoOwnBuffer for a codec without an own frame buffer, else the player's
// attach or detach onto the own frame buffer.
struct MovieImage;
RplError FmvAttachImage(MovieCodec* codec, MovieImage* image);
RplError FmvDetachImage(MovieCodec* codec, MovieImage* image);
