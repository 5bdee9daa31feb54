// The window while a movie plays: the sample world's opening movie, played
// as the game plays it, reaches what the host presents. The movie writes
// its frames straight into video memory through the bank window, in a
// 15-bit mode that never touches the palette, with no frame copy of the
// game's: the window must show it all the same, frame after frame.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "movie/movie_glue.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/machine.h"
#include "platform/machine/video.h"
#include "tests/support/machine_fixture.h"
#include "tools/sample_world/sample_world.h"

namespace {

// Where the game puts the sample world's 320x248 movie at double size:
// across the whole screen (x 0, each movie pixel shown twice), and from
// y (480 - 496) / 2 = -8 rounded up to a whole 16-line block row, 0, so
// that it fills the screen from its top and its last 8 lines fall below
// it (a 240-line movie starts 16 lines down, black above it); every second
// line of it is left black (the line interleave of the double-size output).
constexpr int kRight = 640, kTop = 0, kBottom = 480;

struct Seen {
  int presents = 0;         // while the movie's mode was on the screen
  int movie_pictures = 0;   // of those, showing the movie's picture
  std::set<uint64_t> distinct;
  std::vector<int64_t> at_ns;
};
Seen seen;

bool Lit(uint32_t p) { return (p & 0xFFFFFF) != 0; }

// The movie's own picture: every pixel of its lines lit, in the many
// colours of a scene (a screen filled with one colour is none), and black
// all around.
bool ShowsTheMovie(const std::vector<uint32_t>& pixels) {
  if (pixels.size() != 640u * 480u) return false;
  std::set<uint32_t> colours;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint32_t p = pixels[size_t(y) * 640 + size_t(x)] & 0xFFFFFF;
      const bool inside = x < kRight && y >= kTop && y < kBottom && (y - kTop) % 2 == 0;
      if (inside != Lit(p)) return false;
      if (inside && colours.size() < 32) colours.insert(p);
    }
  return colours.size() >= 32;
}

void LookAtTheWindow() {
  if (VesaGetMode() != 0x110) return;
  ++seen.presents;
  if (!ShowsTheMovie(HeadlessWindowPicture())) return;
  ++seen.movie_pictures;
  seen.distinct.insert(HeadlessWindowFrames().back().hash);
  seen.at_ns.push_back(HeadlessWindowFrames().back().at_ns);
}

class MovieWindowTest : public MachineTest {
 protected:
  void TearDown() override {
    HeadlessOnWindowPresent(nullptr);
    MachineTest::TearDown();
  }
};

TEST_F(MovieWindowTest, TheWindowShowsTheOpeningMovieFrameAfterFrame) {
  sample_world::WriteSampleWorld(dir_.path());
  seen = Seen{};
  HeadlessOnWindowPresent(LookAtTheWindow);
  const int64_t start = MachineNowNs();
  ASSERT_EQ(S_PlayMovie(0, 1), 1);
  ASSERT_EQ(movie_plays.size(), 1u);
  const int32_t frames = movie_plays[0].frames_decoded;
  ASSERT_EQ(frames, sample_world::kOpeningMovieFrames);
  // Every decoded frame reaches the window, each a picture of its own (she
  // walks, the torches flicker), not only the last one left on the screen.
  EXPECT_GE(seen.movie_pictures, frames - 1) << "of " << seen.presents << " presents in the movie's mode";
  EXPECT_GE(seen.distinct.size(), size_t(frames - 1));
  // From the first frame on: the screen is never left black for long.
  ASSERT_FALSE(seen.at_ns.empty());
  EXPECT_LT(seen.at_ns.front() - start, 200 * 1000000LL);
  for (size_t i = 1; i < seen.at_ns.size(); ++i)
    EXPECT_LE(seen.at_ns[i] - seen.at_ns[i - 1], 120 * 1000000LL) << "a gap before present " << i;
}

}   // namespace
