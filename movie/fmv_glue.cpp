/*
 * Connects the movie player to a timer and a sound kit. A timer event counts a 200 Hz clock, and
 * each stream's movie time is read from that clock through start, pause and offset fields. Opening
 * a codec or an audio stream attaches an extra record. For audio this is a two-buffer sample voice
 * whose end callback swaps the buffers, and it finds the audio stream through fmv_current_audio.
 * FmvPlayStep decodes a frame only when the clock has passed the frames already decoded. While the
 * sound plays, it then moves the clock offset one step toward the time already heard.
 * FmvStartClock must run before any timing, and FmvOpenAudio must run before FmvStartAudio.
 */
#include "movie/fmv_glue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "movie/movie_display.h"
#include "movie/movie_image.h"
#include "platform/machine/timer_service.h"

// Written by FmvClockTick from the timer event, so it is volatile and each read fetches the
// current count.
volatile int32_t fmv_clock = 0;
int32_t fmv_clock_event = -1;
int32_t fmv_driver_handle = -1;
int32_t fmv_driver_caps = -1;
MovieAudio* fmv_current_audio = nullptr;

// The -1 values mark no event, driver handle or caps.
void FmvGlueToProgramStart() {
  fmv_clock = 0;
  fmv_clock_event = -1;
  fmv_driver_handle = -1;
  fmv_driver_caps = -1;
  fmv_current_audio = nullptr;
}

// The driver handle is kept for every later Kit call; the event id is kept for FmvStopClock.
RplError FmvStartClock(int32_t driver_handle, int32_t driver_caps) {
  fmv_driver_handle = driver_handle;
  fmv_driver_caps = driver_caps;
  fmv_clock_event = TimerAddEvent(kFmvClockRate, FmvClockTick);
  return kRplOk;
}

RplError FmvStopClock() {
  TimerRemoveEvent(fmv_clock_event);
  fmv_clock_event = -1;
  return kRplOk;
}

// Adds in unsigned so the count wraps instead of overflowing a signed int.
void FmvClockTick() { fmv_clock = int32_t(uint32_t(fmv_clock) + 1u); }

// Any open failure becomes kFmvCannotOpenMovie. The stream starts paused and not started, and the
// first FmvResumeClock sets its times.
RplError FmvOpenMovie(MovieStream** stream, MovieProgress progress, int32_t interval, const char* path,
                      int32_t ring_bytes) {
  if (RplOpenMovie(stream, progress, interval, path, ring_bytes) != kRplOk) return kFmvCannotOpenMovie;
  MovieStream& s = **stream;
  s.first_start_time = s.start_time = s.pause_time = s.clock_offset = 0;
  s.started = 0;
  s.paused = 1;
  return kRplOk;
}

RplError FmvCloseMovie(MovieStream* stream) {
  RplCloseMovie(stream);
  return kRplOk;
}

// A null codec is accepted. The pixel buffer is freed only when the codec owns it, then its holder
// is deleted, then the extra record, before the player closes the codec.
RplError FmvCloseCodec(MovieCodec* codec) {
  if (codec == nullptr) return kRplOk;
  if (FmvCodecExtra* extra = codec->extra) {
    if (extra->cell != nullptr) {
      if (extra->own_buffer) std::free(*extra->cell);
      delete extra->cell;
    }
    delete extra;
    codec->extra = nullptr;
  }
  return RplCloseCodec(codec);
}

RplError FmvOpenCodec(MovieCodec** codec, int32_t width, int32_t height, int32_t x, int32_t y, int32_t clip_x,
                      int32_t clip_y, int32_t clip_width, int32_t clip_height, int32_t own_buffer, int32_t flags) {
  *codec = nullptr;
  // Buffer mode needs an own buffer, and an own buffer always adds kFmvBufferMode to the flags
  // passed on.
  if ((flags & kFmvBufferMode) && !own_buffer) return kFmvBufferFlagWithoutBuffer;
  int32_t out_w = 0, out_h = 0;
  const RplError error = RplOpenCodec(codec, width, height, x, y, clip_x, clip_y, clip_width, clip_height,
                                      own_buffer ? flags | kFmvBufferMode : flags, &out_w, &out_h);
  if (error != kRplOk) return error;
  (*codec)->context->output_width = out_w;
  (*codec)->context->output_height = out_h;
  auto* extra = new (std::nothrow) FmvCodecExtra;
  if (extra != nullptr) extra->cell = new (std::nothrow) uint16_t*(nullptr);
  (*codec)->extra = extra;
  // Either allocation failing closes the codec that was just opened.
  if (extra == nullptr || extra->cell == nullptr) {
    FmvCloseCodec(*codec);
    *codec = nullptr;
    return kFmvNoCodecExtra;
  }
  extra->own_buffer = own_buffer;
  if (own_buffer) {
    *extra->cell = static_cast<uint16_t*>(std::calloc(size_t(out_w) * size_t(out_h), 2));
    if (*extra->cell == nullptr) return kFmvNoCodecExtra;
  }
  return kRplOk;
}

// A null stream is accepted. Clearing fmv_current_audio when it points here stops the end callback
// from reaching the closed stream.
RplError FmvCloseAudio(MovieAudio* audio) {
  if (audio == nullptr) return kRplOk;
  if (FmvAudioExtra* extra = audio->extra) {
    if (extra->voice != nullptr) delete extra->voice->sample;
    delete extra->voice;
    delete extra;
    audio->extra = nullptr;
  }
  std::free(audio->context->buffer[0]);
  std::free(audio->context->buffer[1]);
  audio->context->buffer[0] = audio->context->buffer[1] = nullptr;
  if (fmv_current_audio == audio) fmv_current_audio = nullptr;
  return RplCloseAudio(audio);
}

RplError FmvOpenAudio(MovieAudio** audio, int32_t buffer_bytes, int32_t unit, int32_t raw, int32_t piece,
                      int32_t channels, int32_t rate, int32_t bits) {
  // FmvAudioFilled is handed to the player as its buffer-filled callback.
  const RplError error = RplOpenAudio(FmvAudioFilled, audio, buffer_bytes, unit, raw, piece, channels);
  if (error != kRplOk) return error;
  auto* extra = new (std::nothrow) FmvAudioExtra;
  (*audio)->extra = extra;
  if (extra != nullptr) extra->voice = new (std::nothrow) FmvVoice;
  if (extra == nullptr || extra->voice == nullptr) {
    FmvCloseAudio(*audio);
    *audio = nullptr;
    return kFmvNoAudioExtra;
  }
  MovieAudioContext& c = *(*audio)->context;
  c.buffer[0] = static_cast<uint8_t*>(std::calloc(size_t(buffer_bytes), 1));
  c.buffer[1] = static_cast<uint8_t*>(std::calloc(size_t(buffer_bytes), 1));
  if (c.buffer[0] == nullptr || c.buffer[1] == nullptr) {
    FmvCloseAudio(*audio);
    *audio = nullptr;
    return kFmvNoSoundBuffer;
  }
  extra->buffers_completed = 0;
  // Ticks of the 200 Hz clock one buffer lasts. The channel count is part of
  // a sample frame: leaving it out would run the sound clock of a mono movie
  // at half speed and hold its picture back with it.
  extra->bytes_per_second = rate * (bits / 8) * std::max(channels, 1);
  // With room at 44100 bytes, the example above gives 0.5 s per buffer, or 100 ticks.
  extra->ticks_per_buffer = float(c.room) / float(extra->bytes_per_second) * float(kFmvClockRate);
  extra->clock_step = 1;
  auto* sample = new (std::nothrow) FmvSample;
  if (sample == nullptr) {
    FmvCloseAudio(*audio);
    *audio = nullptr;
    return kFmvNoSampleRecord;
  }
  extra->voice->sample = sample;
  sample->request.data = c.buffer[0];
  sample->request.length = uint32_t(c.buffer_size);
  sample->request.volume = 0x7FFF7FFF;
  sample->request.rate = uint32_t(rate);
  sample->request.bits = uint16_t(bits);
  sample->request.channels = uint16_t(channels);
  sample->request.format = bits == 8 ? kKitFormatUnsigned8 : 0;
  sample->request.pan = 0x8000;
  sample->request.end_callback = FmvAudioBufferDone;
  // The end callback finds this sample record through the user pointer.
  sample->request.user_pointer = sample;
  // The callback swaps playing and other each time a buffer ends.
  sample->playing = c.buffer[0];
  sample->other = c.buffer[1];
  // Both buffers start silent, so one played before it is filled is quiet.
  c.silence = bits == 8 ? 0x80 : 0;
  std::memset(c.buffer[0], c.silence, size_t(buffer_bytes));
  std::memset(c.buffer[1], c.silence, size_t(buffer_bytes));
  return kRplOk;
}

RplError FmvStartAudio(MovieAudio* audio) {
  FmvVoice* v = audio->extra->voice;
  const MovieAudioContext& c = *audio->context;
  // A sound that ends in the first buffer plays only as far as it goes.
  if (c.final_index == 0) v->sample->request.length = uint32_t(c.final_bytes);
  v->voice = KitStartSample(fmv_driver_handle, &v->sample->request);
  // The start of the buffer now playing, which FmvGetVoicePosition measures from.
  v->clock_at_buffer_start = fmv_clock;
  fmv_current_audio = audio;
  // A negative voice id from the kit is reported as -1.
  return v->voice < 0 ? -1 : kRplOk;
}

RplError FmvStopAudio(MovieAudio* audio) {
  FmvVoice* v = audio->extra->voice;
  // The -1 afterwards makes FmvSoundPlaying false and a second stop harmless.
  if (v->voice >= 0) KitStopSample(fmv_driver_handle, v->voice);
  v->voice = -1;
  return kRplOk;
}

// Marks the buffer just filled as ready and counts it; FmvPlayStep adds that count to the voice
// position.
void FmvAudioFilled(MovieAudio* audio) {
  audio->context->ready_index = audio->context->fill_index;
  audio->extra->buffers_completed += 1;
}

// Returning 0 ends the voice, and returning 1 plays the new data and length set in the request.
// For example, with final_index 1: buffer[0] ends, so finished is 0, and buffer[1] plays with
// final_bytes. When buffer[1] then ends, finished equals final_index and the voice stops.
int32_t FmvAudioBufferDone(KitSampleRequest* request) {
  auto* sample = static_cast<FmvSample*>(request->user_pointer);
  MovieAudio* audio = fmv_current_audio;
  if (sample == nullptr || audio == nullptr) return 0;
  const MovieAudioContext& c = *audio->context;
  // The buffer just heard held the end of the sound: the voice ends here.
  const int32_t finished = sample->playing == c.buffer[0] ? 0 : 1;
  if (c.final_index == finished) return 0;
  std::swap(sample->playing, sample->other);
  request->data = sample->playing;
  request->length = uint32_t(c.final_index == 1 - finished ? c.final_bytes : c.room);
  audio->extra->voice->clock_at_buffer_start = fmv_clock;
  // Points the player at the buffer that is not ready_index.
  RplSetAudioBuffer(audio, audio->context->ready_index == 0 ? 1 : 0);
  return 1;
}

// False when any record is missing or no voice was started.
bool FmvSoundPlaying(const MovieAudio* audio) {
  if (audio == nullptr || audio->extra == nullptr || audio->extra->voice == nullptr) return false;
  const FmvVoice* v = audio->extra->voice;
  return v->voice >= 0 && !KitSampleDone(fmv_driver_handle, v->voice);
}

RplError FmvPreload(MovieStream* stream, MovieCodec* codec, MovieAudio* audio) {
  RplPreload(stream, codec, audio);
  return kRplOk;
}

RplError FmvOpenDisplay() { return RplOpenDisplay(); }
RplError FmvCloseDisplay() { return RplCloseDisplay(); }

RplError FmvSetupOutput(MovieCodec* codec, int32_t a) {
  FmvCodecExtra* extra = codec->extra;
  // Own-buffer codecs draw into their buffer, and the others draw onto the display screen.
  uint8_t* surface =
      extra != nullptr && extra->own_buffer ? reinterpret_cast<uint8_t*>(*extra->cell) : rpl_display.screen_pointer;
  return RplSetupOutput(codec, surface, a);
}

// Resuming moves the pause length into clock_offset, so movie time carries on from where it
// stopped. For example, start 100 and pause 150 gives 50 ticks; resuming at 300 sets offset 50 and
// start 300, so the time reads 50 again.
RplError FmvResumeClock(MovieStream* s) {
  if (!s->paused) return kRplOk;
  if (!s->started) {
    s->first_start_time = s->start_time = s->pause_time = fmv_clock;
    s->started = 1;
  }
  s->clock_offset += s->pause_time - s->start_time;
  s->start_time = fmv_clock;
  s->paused = 0;
  return kRplOk;
}

// Pausing twice keeps the first pause time.
RplError FmvPauseClock(MovieStream* s) {
  if (!s->paused) {
    s->paused = 1;
    s->pause_time = fmv_clock;
  }
  return kRplOk;
}

RplError FmvAdjustClock(MovieStream* s, int32_t ticks) {
  s->clock_offset += ticks;
  return kRplOk;
}

// Movie time in ticks; while paused it stays at its value at the pause.
int32_t FmvGetMovieTime(const MovieStream* s) {
  return (s->paused ? s->pause_time : fmv_clock) + s->clock_offset - s->start_time;
}

// The int64 product avoids overflow. For example, 100 ticks at 88200 bytes per second gives 44100
// bytes, clamped to [0, buffer_size].
int32_t FmvGetVoicePosition(const MovieAudio* audio) {
  // The kit does not tell how far a voice has played; the movie clock since
  // the buffer began, at the sound's byte rate, gives the same number.
  const FmvAudioExtra* extra = audio->extra;
  const int64_t ticks = int64_t(fmv_clock) - extra->voice->clock_at_buffer_start;
  const int64_t bytes = ticks * extra->bytes_per_second / kFmvClockRate;
  return int32_t(std::clamp<int64_t>(bytes, 0, audio->context->buffer_size));
}

RplError FmvSetCurrentAudio(MovieAudio* audio) {
  fmv_current_audio = audio;
  return kRplOk;
}

int32_t FmvGetFramesAhead(const MovieStream* s) {
  // The 0.005 turns 200 Hz ticks into seconds. For example, 400 ticks at 15 fps makes 30 frames
  // due, and 32 decoded gives 2 ahead.
  const float due = 0.005f * s->header.frame_rate * float(FmvGetMovieTime(s));
  // The frames the clock has reached, kept inside int32 whatever the header says.
  const int64_t reached = int64_t(std::clamp(std::trunc(due), -2e9f, 2e9f));
  return int32_t(std::clamp<int64_t>(int64_t(s->frames_decoded) - reached, INT32_MIN, INT32_MAX));
}

RplError FmvSetPlacement(MovieCodec* codec, int32_t x, int32_t y, int32_t clip_x, int32_t clip_y, int32_t clip_width,
                         int32_t clip_height, int32_t flags) {
  return RplSetPlacement(codec, x, y, clip_x, clip_y, clip_width, clip_height, flags);
}

namespace {
// Null unless the codec has an allocated buffer of its own.
uint8_t* OwnFrameBuffer(const MovieCodec* codec) {
  const FmvCodecExtra* extra = codec->extra;
  if (extra == nullptr || !extra->own_buffer || extra->cell == nullptr) return nullptr;
  return reinterpret_cast<uint8_t*>(*extra->cell);
}
}   // namespace

// Fails with kFmvNoOwnBuffer when the codec draws straight to the screen.
RplError FmvAttachImage(MovieCodec* codec, MovieImage* image) {
  uint8_t* own = OwnFrameBuffer(codec);
  return own == nullptr ? kFmvNoOwnBuffer : RplAttachImage(codec, image, own);
}

// The same own-buffer check as FmvAttachImage.
RplError FmvDetachImage(MovieCodec* codec, MovieImage* image) {
  uint8_t* own = OwnFrameBuffer(codec);
  return own == nullptr ? kFmvNoOwnBuffer : RplDetachImage(codec, image, own);
}

RplError FmvPlayStep(MovieStream* s, MovieCodec* codec, MovieAudio* audio, void* image, int32_t x, int32_t y,
                     const uint8_t* mix_picture, int32_t b) {
  RplError result;
  const float fps = s->header.frame_rate;
  const bool all_frames = s->frames_decoded >= RplGetFrameCount(s);
  if (codec == nullptr || all_frames) {
    // No picture (left) to decode: a reading and sound step only.
    result = RplPlayStep(s, codec, audio, image, 0, nullptr, mix_picture, b);
  } else if (float(s->frames_decoded) >= float(FmvGetMovieTime(s)) * fps * 0.005f) {
    result = RplPlayStep(s, codec, audio, image, 0, nullptr, mix_picture, b);
  } else if (codec->extra != nullptr && codec->extra->own_buffer) {
    uint16_t* own = *codec->extra->cell;
    result = RplPlayStep(s, codec, audio, image, 1, reinterpret_cast<uint8_t*>(own), mix_picture, b);
    const int32_t flags = codec->context->open_flags;
    // Scale 2 for kFmvBufferDouble, 1 for kFmvDoubleSize, else 0, is what RplBlitFrame gets to
    // copy the own buffer to the screen.
    const int32_t scale = (flags & kFmvBufferDouble) ? 2 : (flags & kFmvDoubleSize) ? 1 : 0;
    RplBlitFrame(0, own, codec->context->output_width, codec->context->output_height, x, y, scale);
  } else {
    result = RplPlayStep(s, codec, audio, image, 1, rpl_display.screen_pointer, mix_picture, b);
  }
  if (audio != nullptr && audio->context->fill_index == -1) {
    const FmvAudioExtra* extra = audio->extra;
    // Once the voice has ended (all the sound heard) the clock alone paces
    // whatever frames are left. The sound reaching the last chunk does not
    // end the movie: that chunk's frames and sound still play.
    if (!FmvSoundPlaying(audio)) return result;
    const float room = float(audio->context->room);
    const float p = float(FmvGetVoicePosition(audio));
    // Sound heard in buffers: the completed count plus the fraction of the current one. The room
    // check avoids dividing by zero.
    const float sound = (room > 0.0f ? std::fmod(p, room) / room : 0.0f) + float(extra->buffers_completed);
    // For example, 3 buffers plus 22050 of 44100 bytes gives 3.5, or 350 ticks at 100 per buffer.
    const float ticks = sound * extra->ticks_per_buffer;
    const int32_t heard = int32_t(std::trunc(ticks));
    const int32_t now = FmvGetMovieTime(s);
    // Each step moves the clock by at most clock_step, so it drifts toward the sound instead of
    // jumping. With a movie time of 352 against 350 ticks heard, the offset drops by 1.
    if (now < heard) {
      s->clock_offset += extra->clock_step;
    } else if (now > heard) {
      s->clock_offset -= extra->clock_step;
    }
  }
  return result;
}
