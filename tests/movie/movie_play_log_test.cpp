// The record of movie plays stays the same size however many movies play.
#include <gtest/gtest.h>

#include "movie/fmv_glue.h"
#include "movie/movie_glue.h"
#include "tests/support/machine_fixture.h"

using MoviePlayLogTest = MachineTest;

TEST_F(MoviePlayLogTest, KeepsTheNewestPlaysInOrderAndNoMore) {
  // Numbers out of range fail at once, before any file is opened.
  for (int32_t i = 0; i < 40; ++i) EXPECT_EQ(S_PlayMovie(kMovieCount + i, 0), 1);
  ASSERT_EQ(movie_plays.size(), MoviePlayLog::kKept);
  for (size_t i = 0; i < MoviePlayLog::kKept; ++i) {
    EXPECT_EQ(movie_plays[i].movie, kMovieCount + 40 - int32_t(MoviePlayLog::kKept) + int32_t(i));
    EXPECT_EQ(movie_plays[i].error, kFmvCannotOpenMovie);
  }
  EXPECT_EQ(movie_plays.back().movie, kMovieCount + 39);
  movie_plays.clear();
  EXPECT_TRUE(movie_plays.empty());
}
