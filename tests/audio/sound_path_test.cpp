// The kit's mix on its way to the speakers: what the sound card plays is the
// kit's own mix at the kit's own level, whatever the card's clock does to
// the feed. A train of short clicks is mixed by the kit (the headless host
// keeps what it sends) and then fed to a card as the SDL host feeds it:
// every mix through the clock follower into the ring, the card taking 512
// frames at a time on a clock of its own. (tests/smoke/sound_device_test.cpp
// plays the same train through the SDL host to a real audio device.)
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/host/headless/headless.h"
#include "platform/machine/audio_ring.h"
#include "tests/support/click_train.h"
#include "tests/support/machine_fixture.h"

namespace {

constexpr int32_t kRate = 22050;
// Each click's peak on each channel within this fraction of the kit's own.
constexpr double kPeakTolerance = 0.02;

// What a card whose clock runs `drift` fast (+) or slow (-) plays of `mix`
// (the kit's 120 Hz mixes one after another) when the game polls every
// `poll_ms` and the host hands each mix through the follower to the ring.
std::vector<int16_t> HeardThroughTheHost(const std::vector<int16_t>& mix, double drift, int32_t poll_ms) {
  constexpr int32_t kCardFrames = 512;
  constexpr int64_t kUs = 1000000;
  AudioRing ring;
  ring.ConfigureForRate(kRate);
  AudioClockFollower follower;
  follower.Configure(kRate, ring.StartFrames());
  const int64_t mix_frames = int64_t(mix.size() / 2);
  int64_t mixes = 0, fed = 0, reads = 0;
  std::vector<int16_t> card(size_t(kCardFrames) * 2), heard;
  const double card_rate = kRate * (1.0 + drift);
  // Until the card has played all that was mixed and what the ring held.
  for (int64_t ms = 0; fed < mix_frames || ring.Depth() > 0; ++ms) {
    const int64_t now_us = ms * 1000;
    if (ms % poll_ms == 0) {
      while (fed < mix_frames && (mixes + 1) * kUs / 120 <= now_us) {
        const int32_t frames =
            int32_t(std::min<int64_t>((mixes + 1) * kRate / 120 - mixes * kRate / 120, mix_frames - fed));
        const int32_t out = follower.Follow(&mix[size_t(fed) * 2], frames, ring.Playing(), ring.CardLevel());
        ring.Write(follower.Output(), out);
        fed += frames;
        ++mixes;
      }
    }
    while (double(reads + 1) * kCardFrames * kUs / card_rate <= double(now_us)) {
      ring.Read(card.data(), kCardFrames);
      heard.insert(heard.end(), card.begin(), card.end());
      ++reads;
    }
  }
  EXPECT_EQ(ring.DroppedFrames(), 0);
  return heard;
}

class SoundPathTest : public MachineTest {};

TEST_F(SoundPathTest, TheCardPlaysTheKitsClicksAtTheKitsLevelWithoutClipping) {
  ASSERT_TRUE(click_train::StartCardWithClick(dir_));
  click_train::Play(0);
  const std::vector<int16_t> mix = HeadlessAudio();
  const std::vector<click_train::Peak> kit = click_train::Peaks(mix);
  ASSERT_EQ(kit.size(), size_t(click_train::kClicks));
  ASSERT_EQ(click_train::Clipped(mix), 0);
  // The kit's mix is the level the clicks were asked for, held at the ceiling.
  for (int32_t c = 0; c < click_train::kClicks; ++c) {
    EXPECT_NEAR(kit[size_t(c)].left, click_train::KitPeak(c).left, 1) << "click " << c;
    EXPECT_NEAR(kit[size_t(c)].right, click_train::KitPeak(c).right, 1) << "click " << c;
  }
  struct Card {
    const char* what;
    double drift;
    int32_t poll_ms;
  } cards[] = {
      {"a card on the machine's clock", 0.0, 16},     {"a card 1% fast", 0.01, 16},
      {"a card 1% slow", -0.01, 16},                  {"a card 0.3% fast, polls every 33 ms", 0.003, 33},
      {"a card 2% slow, polls every 33 ms", -0.02, 33},
  };
  for (const Card& card : cards) {
    SCOPED_TRACE(card.what);
    const std::vector<int16_t> heard = HeardThroughTheHost(mix, card.drift, card.poll_ms);
    EXPECT_EQ(click_train::Clipped(heard), 0);
    const std::vector<click_train::Peak> played = click_train::Peaks(heard);
    ASSERT_EQ(played.size(), kit.size());
    for (size_t c = 0; c < kit.size(); ++c) {
      EXPECT_NEAR(played[c].left, kit[c].left, kPeakTolerance * kit[c].left) << "click " << c << ", left";
      EXPECT_NEAR(played[c].right, kit[c].right, kPeakTolerance * kit[c].right) << "click " << c << ", right";
    }
  }
}

}   // namespace
