// The game's side of movie playback.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "movie/rpl_error.h"

constexpr int32_t kMovieCount = 11;
extern const char* const fmv_file_names[kMovieCount];

// Returns 0 when the movie was stopped with Esc, else 1.
int32_t S_PlayMovie(int32_t movie, int32_t double_height);
// Frees the game pool for the movie and allocates it again afterwards.
int32_t S_PlayMovieFreeingPool(int32_t movie, int32_t double_height);

// What each S_PlayMovie call asked for and how it ended: the first failing
// step's error (0 when the movie ran), the frames shown and the result.
struct MoviePlayRecord {
  int32_t movie = 0;
  RplError error = kRplOk;
  int32_t frames_decoded = 0;
  int32_t result = 1;
};
// The last plays, oldest first; a fixed array, so that a game that runs for
// days keeps the same memory however many movies it shows.
class MoviePlayLog {
 public:
  static constexpr size_t kKept = 16;
  void push_back(const MoviePlayRecord& record) {
    if (count_ == kKept) {
      for (size_t i = 1; i < kKept; ++i) records_[i - 1] = records_[i];
      --count_;
    }
    records_[count_++] = record;
  }
  void clear() { count_ = 0; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const MoviePlayRecord& operator[](size_t i) const { return records_[i]; }
  const MoviePlayRecord& back() const { return records_[count_ - 1]; }

 private:
  std::array<MoviePlayRecord, kKept> records_{};
  size_t count_ = 0;
};
extern MoviePlayLog movie_plays;
// Called with the movie number as each movie is asked for, before anything
// is opened (null: nobody looks). Lets a caller see the screen a movie
// replaces.
using MovieStartObserver = void (*)(int32_t movie);
extern MovieStartObserver movie_start_observer;
void MovieGlueToProgramStart();
