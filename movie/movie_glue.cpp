#include "movie/movie_glue.h"

#include <algorithm>
#include <climits>

#include "accel/accel.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/level.h"
#include "kernel/world/system.h"
#include "movie/fmv_glue.h"
#include "movie/movie_display.h"
#include "platform/file_io.h"
#include "platform/machine/machine.h"
#include "platform/platform.h"
#include "platform/sound.h"

const char* const fmv_file_names[kMovieCount] = {
    "fmv\\cafe.rpl",    "fmv\\mansion.rpl", "fmv\\snow.rpl", "fmv\\lift.rpl",   "fmv\\vision.rpl", "fmv\\canyon.rpl",
    "fmv\\pyramid.rpl", "fmv\\prison.rpl",  "fmv\\end.rpl",  "fmv\\zandor.rpl", "fmv\\wendle.rpl",
};

MoviePlayLog movie_plays;
MovieStartObserver movie_start_observer = nullptr;

void MovieGlueToProgramStart() {
  movie_plays.clear();
  movie_start_observer = nullptr;
}

namespace {

constexpr int32_t kRingBytes = 0x100000;
constexpr int32_t kSoundBufferBytes = 44100;
constexpr int32_t kSoundPiece = 22050;
constexpr uint8_t kScanEscape = 1;

// The header's sound is outside input: only what the kit can play is
// opened; anything else plays the movie silent.
bool SoundPlayable(const MovieHeader& h) {
  return h.sound_rate >= 1000 && h.sound_rate <= 48000 && (h.sound_channels == 1 || h.sound_channels == 2) &&
         (h.sound_precision == 8 || h.sound_precision == 16);
}

bool EscapeHeld() { return key_block != nullptr && key_block->keys[kScanEscape] != 0; }

// Movie clock ticks the longer of the picture and the sound lasts.
int32_t MovieTicks(const MovieStream* stream, const MovieAudio* audio) {
  const MovieHeader& h = stream->header;
  const double picture = double(RplGetFrameCount(stream)) / double(h.frame_rate) * kFmvClockRate;
  double sound = 0;
  if (audio != nullptr && audio->extra != nullptr && audio->extra->bytes_per_second > 0) {
    int64_t bytes = 0;
    for (int32_t k = 0; k <= h.last_chunk; ++k) bytes += h.catalogue[k].sound_bytes;
    sound = double(bytes) * audio->context->unit / audio->extra->bytes_per_second * kFmvClockRate;
  }
  return int32_t(std::min(std::max(picture, sound), double(INT32_MAX / 2)));
}

// The movie's stream, codec and sound, closed with its clock when its play
// is left, however it is left: a quit in the middle of a movie ends the
// program from inside the play loop, and the headless host's exit unwinds
// the stack through here (the real exit does not unwind).
struct OpenMovie {
  MovieStream* stream = nullptr;
  MovieCodec* codec = nullptr;
  MovieAudio* audio = nullptr;
  OpenMovie() = default;
  OpenMovie(const OpenMovie&) = delete;
  OpenMovie& operator=(const OpenMovie&) = delete;
  ~OpenMovie() {
    if (audio != nullptr) FmvStopAudio(audio);
    FmvCloseAudio(audio);
    FmvCloseCodec(codec);
    FmvCloseMovie(stream);
    FmvStopClock();
  }
};

}   // namespace

int32_t S_PlayMovie(int32_t movie, int32_t double_size) {
  if (movie_start_observer != nullptr) movie_start_observer(movie);
  MoviePlayRecord record;
  record.movie = movie;
  int32_t result = 1;
  if (movie < 0 || movie >= kMovieCount) {
    record.error = kFmvCannotOpenMovie;
    movie_plays.push_back(record);
    return result;
  }
  FmvStartClock(GetSoundDriverHandle(), GetSoundDriverSettings());
  OpenMovie open;   // closed as the play is left
  MovieStream*& stream = open.stream;
  MovieCodec*& codec = open.codec;
  MovieAudio*& audio = open.audio;
  // A movie that cannot be opened (missing, damaged, another format) is
  // passed over: ending the program here would lose the running game.
  record.error = FmvOpenMovie(&stream, nullptr, 0, BuildDataPath(fmv_file_names[movie]), kRingBytes);
  if (record.error == kRplOk) {
    const MovieHeader& h = stream->header;
    const int32_t y = double_size ? (480 - 2 * h.height) >> 1 : 0;
    const int32_t flags = double_size ? kFmvGameFlags : kFmvGameFlags & ~kFmvDoubleSize;
    record.error = FmvOpenCodec(&codec, h.width, h.height, 0, y, 0, 0, 640, 480, 0, flags);
    if (record.error == kRplOk && sound_enabled && GetSoundDriverSettings() != -1 && SoundPlayable(h)) {
      record.error =
          FmvOpenAudio(&audio, kSoundBufferBytes, 1, 1, kSoundPiece, h.sound_channels, h.sound_rate, h.sound_precision);
    }
    if (record.error == kRplOk) {
      FmvPreload(stream, codec, audio);
      record.error = FmvOpenDisplay();
    }
    if (record.error == kRplOk) record.error = FmvSetupOutput(codec, 0);
    if (record.error == kRplOk) {
      const int32_t total = RplGetFrameCount(stream);
      FmvResumeClock(stream);
      if (audio != nullptr && FmvStartAudio(audio) != kRplOk) {
        // No voice for the sound: the clock alone paces a silent movie.
        FmvCloseAudio(audio);
        audio = nullptr;
      }
      // The movie is over once every frame has been shown for its time and
      // all of its sound has been heard; the longer of the two, and a
      // second more, bounds the wait whatever the sound does.
      const float fps = stream->header.frame_rate;
      const int32_t end_by = MovieTicks(stream, audio) + kFmvClockRate;
      for (;;) {
        const int32_t before = stream->frames_decoded;
        const RplError step = FmvPlayStep(stream, codec, audio, nullptr, 0, 0, nullptr, 0);
        const bool all_frames = stream->frames_decoded >= total;
        // The end of the picture and of the sound are the ends looked for;
        // anything else (a damaged frame's end among them) ends the movie.
        const bool expected_end = (step == kRplPastLastFrame && all_frames) || step == kRplSoundPastEnd;
        if (step != kRplOk && !expected_end) {
          record.error = step;
          break;
        }
        if (EscapeHeld()) {
          result = 0;
          break;
        }
        const int32_t now = FmvGetMovieTime(stream);
        const bool shown = all_frames && float(total) <= float(now) * fps * 0.005f;
        if ((shown && !FmvSoundPlaying(audio)) || now > end_by) break;
        // The picture is ahead of the clock: let machine time pass.
        if (stream->frames_decoded == before) {
          MachineIdle();
        } else {
          MachinePoll();
        }
      }
      record.frames_decoded = stream->frames_decoded;
    }
  }
  record.result = result;
  movie_plays.push_back(record);
  return result;
}

int32_t S_PlayMovieFreeingPool(int32_t movie, int32_t double_size) {
  if (game_pool != nullptr) game_pool_release();
  if (accel_enabled) AccelShowVga();
  const int32_t result = S_PlayMovie(movie, double_size);
  display_high_res = -1;
  if (!game_pool_allocate()) S_ExitWithMessage("ERROR: Could not allocate enough memory");
  game_pool_reset();
  return result;
}
