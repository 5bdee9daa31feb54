// The host's audio ring under the real host's rhythm: the kit mixes on its
// 120 Hz service when the game polls (every missed mix at once after a
// stall) and the card pulls 512 frames at a time at its own pace. Every
// frame written carries its own number, so what is heard tells how far
// behind the game the sound is.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/machine/audio_ring.h"

namespace {

constexpr int32_t kRate = 22050;
constexpr int64_t kUs = 1000000;
constexpr int32_t kCardFrames = 512;

struct PlayRun {
  double latency_ms_at_ms[6000] = {};   // latency heard at each ms (0 before sound)
  double worst_latency_ms = 0;
  int32_t deepest = 0;
  int64_t silent_after_start = 0;
  double first_sound_ms = -1;
};

// Plays `total_ms` of game: polls every 16 ms except during the stall, each
// poll mixing the 120 Hz blocks due by then; the card reads on its own clock.
void Simulate(int32_t total_ms, int32_t stall_from_ms, int32_t stall_ms, PlayRun* run) {
  AudioRing ring;
  ring.ConfigureForRate(kRate);
  int64_t mixes = 0;     // 120 Hz blocks mixed so far
  int64_t written = 0;   // frames written so far
  int64_t card_reads = 0;
  double heard_latency = 0;
  std::vector<int16_t> block, card(size_t(kCardFrames) * 2);
  for (int32_t ms = 0; ms < total_ms; ++ms) {
    const int64_t now_us = int64_t(ms) * 1000;
    const bool stalled = ms >= stall_from_ms && ms < stall_from_ms + stall_ms;
    if (!stalled && ms % 16 == 0) {
      // The timer service runs every service due by now, one after another.
      while ((mixes + 1) * kUs / 120 <= now_us) {
        const int32_t frames = int32_t((mixes + 1) * kRate / 120 - mixes * kRate / 120);
        block.clear();
        for (int32_t f = 0; f < frames; ++f) {
          const int64_t n = written + f + 1;   // 0 is silence
          block.push_back(int16_t(n & 0x7FFF));
          block.push_back(int16_t((n >> 15) & 0x7FFF));
        }
        ring.Write(block.data(), frames);
        written += frames;
        ++mixes;
        run->deepest = std::max(run->deepest, ring.Depth());
      }
    }
    // The card's reads fall due at its own pace.
    while ((card_reads + 1) * kCardFrames * kUs / kRate <= now_us) {
      ring.Read(card.data(), kCardFrames);
      ++card_reads;
      const int64_t n = int64_t(card[0]) | (int64_t(card[1]) << 15);
      if (n != 0) {
        if (run->first_sound_ms < 0) run->first_sound_ms = ms;
        // The frame heard first in this read was mixed at frame n: the game
        // had mixed `written` frames by now.
        heard_latency = double(written - n) * 1000.0 / kRate;
        run->worst_latency_ms = std::max(run->worst_latency_ms, heard_latency);
      }
    }
    run->latency_ms_at_ms[ms] = heard_latency;
  }
  run->silent_after_start = ring.SilentFrames();
}

TEST(AudioRingTest, LatencyStaysBoundedAndRecoversAfterAStall) {
  struct Case {
    const char* what;
    int32_t stall_ms;
  } cases[] = {{"no stall", 0}, {"a 300 ms stall", 300}, {"a 2 s stall", 2000}};
  for (const Case& c : cases) {
    PlayRun run;
    Simulate(6000, 2000, c.stall_ms, &run);
    const double target = kAudioTargetMs;
    // The ring never holds more than its target.
    EXPECT_LE(run.deepest, kRate * kAudioTargetMs / 1000) << c.what;
    // Sound starts as soon as the start depth is there: no silence queued in front.
    EXPECT_GE(run.first_sound_ms, 0) << c.what;
    EXPECT_LE(run.first_sound_ms, kAudioStartMs + 2 * 16 + 24) << c.what;
    // Before the stall and from a second after it: under the target, every read.
    for (int32_t ms = 500; ms < 6000; ++ms) {
      if (ms >= 2000 && ms < 2000 + c.stall_ms + 1000) continue;
      ASSERT_LE(run.latency_ms_at_ms[ms], target) << c.what << " at " << ms << " ms";
    }
    // Once playing, the only silence is the stall's own gap (the card reads
    // on while nothing is mixed, and the ring refills to its start depth).
    const double gap_ms = double(run.silent_after_start) * 1000.0 / kRate;
    EXPECT_LE(gap_ms, c.stall_ms + kAudioStartMs + 24) << c.what;
    if (c.stall_ms == 0) {
      EXPECT_EQ(run.silent_after_start, 0) << c.what;
    }
  }
}

// The same rhythm, the game polling every `poll_ms`, with a sound card
// whose clock runs `drift` fast (+) or slow (-) against the machine's and
// the mixes going through the follower. The conversion renumbers frames,
// so the ring's own counts and level tell how it went.
struct DriftRun {
  int64_t silent_after_start = 0;
  int64_t dropped = 0;
  int32_t deepest = 0;
  double lowest_level_ms = 1e9, highest_level_ms = 0;   // the card's level once settled
  double mean_ratio = 0;                                // the follower's ratio once settled
  double widest_ratio = 0;                              // its farthest from the card's clock
};

void SimulateDrift(double drift, int32_t poll_ms, int32_t total_ms, int32_t stall_from_ms, int32_t stall_ms,
                   DriftRun* run) {
  constexpr int32_t kSettledMs = 10000;
  AudioRing ring;
  ring.ConfigureForRate(kRate);
  AudioClockFollower follower;
  follower.Configure(kRate, ring.StartFrames());
  int64_t mixes = 0;
  int64_t card_reads = 0;
  std::vector<int16_t> block, card(size_t(kCardFrames) * 2);
  const double card_rate = kRate * (1.0 + drift);
  double ratio_sum = 0;
  int64_t ratio_count = 0;
  for (int32_t ms = 0; ms < total_ms; ++ms) {
    const int64_t now_us = int64_t(ms) * 1000;
    const bool stalled = ms >= stall_from_ms && ms < stall_from_ms + stall_ms;
    const bool settled = ms >= kSettledMs && (ms < stall_from_ms || ms >= stall_from_ms + stall_ms + kSettledMs);
    if (!stalled && ms % poll_ms == 0) {
      while ((mixes + 1) * kUs / 120 <= now_us) {
        const int32_t frames = int32_t((mixes + 1) * kRate / 120 - mixes * kRate / 120);
        // What is mixed does not matter here: the ring counts its own gaps.
        block.assign(size_t(frames) * 2, 8000);
        const int32_t out = follower.Follow(block.data(), frames, ring.Playing(), ring.CardLevel());
        ring.Write(follower.Output(), out);
        ++mixes;
        run->deepest = std::max(run->deepest, ring.Depth());
        if (settled) {
          ratio_sum += follower.Ratio();
          ++ratio_count;
          run->widest_ratio = std::max(run->widest_ratio, std::abs(follower.Ratio() - (1.0 + drift)));
        }
      }
    }
    while (double(card_reads + 1) * kCardFrames * kUs / card_rate <= double(now_us)) {
      ring.Read(card.data(), kCardFrames);
      ++card_reads;
      if (settled) {
        const double level_ms = ring.CardLevel() * 1000.0 / kRate;
        run->lowest_level_ms = std::min(run->lowest_level_ms, level_ms);
        run->highest_level_ms = std::max(run->highest_level_ms, level_ms);
      }
    }
  }
  run->silent_after_start = ring.SilentFrames();
  run->dropped = ring.DroppedFrames();
  run->mean_ratio = ratio_count > 0 ? ratio_sum / double(ratio_count) : 0;
}

TEST(AudioRingTest, TheFillFollowsACardWhoseClockRunsFastOrSlow) {
  for (const double drift : {0.01, -0.01, 0.003, -0.003, 0.0}) {
    for (const int32_t poll_ms : {16, 33}) {
      SCOPED_TRACE(testing::Message() << "card " << drift * 100 << "% off, polls every " << poll_ms << " ms");
      DriftRun run;
      SimulateDrift(drift, poll_ms, 40000, 1 << 30, 0, &run);
      // Once playing, never a gap (the card finding the ring dry) and never
      // a skip (the ring dropping what it holds).
      EXPECT_EQ(run.silent_after_start, 0);
      EXPECT_EQ(run.dropped, 0);
      EXPECT_LE(run.deepest, kRate * kAudioTargetMs / 1000);
      // The card finds about the start depth waiting, whatever its clock.
      EXPECT_GT(run.lowest_level_ms, kAudioStartMs - 10);
      EXPECT_LT(run.highest_level_ms, kAudioStartMs + 10);
      // The follower found the card's clock, and keeps to it within a
      // pitch change no ear hears (0.2 % is about 3 cents).
      EXPECT_NEAR(run.mean_ratio, 1.0 + drift, 0.0002);
      EXPECT_LT(run.widest_ratio, 0.002);
    }
  }
}

TEST(AudioRingTest, AFollowedRingStillRecoversAfterAStall) {
  for (const double drift : {0.01, -0.01}) {
    SCOPED_TRACE(drift);
    DriftRun run;
    SimulateDrift(drift, 16, 40000, 15000, 2000, &run);
    // The stall's own gap and the refill to the start depth, nothing more.
    EXPECT_LE(double(run.silent_after_start) * 1000.0 / kRate, 2000 + kAudioStartMs + 24);
    EXPECT_LE(run.deepest, kRate * kAudioTargetMs / 1000);
    EXPECT_GT(run.lowest_level_ms, kAudioStartMs - 10);
    EXPECT_LT(run.highest_level_ms, kAudioStartMs + 10);
    EXPECT_NEAR(run.mean_ratio, 1.0 + drift, 0.0002);
  }
}

TEST(AudioRingTest, ABurstKeepsOnlyTheNewestFrames) {
  AudioRing ring;
  ring.Configure(4, 8);
  std::vector<int16_t> in;
  for (int16_t i = 1; i <= 10; ++i) {
    in.push_back(i);
    in.push_back(i);
  }
  ring.Write(in.data(), 10);   // past the target: back to the start depth, the newest kept
  EXPECT_EQ(ring.Depth(), 4);
  EXPECT_EQ(ring.DroppedFrames(), 6);
  std::vector<int16_t> out(12);
  ring.Read(out.data(), 6);
  EXPECT_EQ(out, (std::vector<int16_t>{7, 7, 8, 8, 9, 9, 10, 10, 0, 0, 0, 0}));
  // Dry: silence until the start depth is back.
  ring.Write(in.data(), 3);
  ring.Read(out.data(), 1);
  EXPECT_EQ(out[0], 0);
  ring.Write(in.data() + 6, 1);
  ring.Read(out.data(), 2);
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[2], 2);
}

// Until the ring plays the follower keeps a ratio of 1: every frame passes
// unchanged, in order, however the mixes are cut (the last two frames wait
// for the next mix).
TEST(AudioRingTest, AtARatioOfOneTheFollowerPassesEveryFrameUnchanged) {
  AudioClockFollower follower;
  follower.Configure(kRate, kRate / 20);
  std::vector<int16_t> in, out;
  uint32_t seed = 1;
  for (int32_t i = 0; i < 2 * 4000; ++i) {
    seed = seed * 1103515245u + 12345u;
    in.push_back(int16_t(seed >> 16));
  }
  size_t fed = 0;
  for (const int32_t block : {1, 2, 183, 3, 184, 1, 512, 7}) {
    for (int32_t repeat = 0; repeat < 3; ++repeat) {
      const int32_t made = follower.Follow(&in[2 * fed], block, false, 0);
      out.insert(out.end(), follower.Output(), follower.Output() + 2 * made);
      fed += size_t(block);
    }
  }
  ASSERT_EQ(out.size(), 2 * (fed - 2));
  EXPECT_TRUE(std::equal(out.begin(), out.end(), in.begin()));
}

// At the largest correction a steady tone comes out as a tone at the pitch
// the ratio gives it, with little besides: the error is the distance from
// that tone (its level and phase fitted), against the tone's own level.
TEST(AudioRingTest, AToneThroughTheFollowerStaysClean) {
  struct Case {
    double hz, worst_db;
  } cases[] = {{500, -65}, {1000, -53}, {2000, -38}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    AudioClockFollower follower;
    follower.Configure(kRate, kRate / 20);
    std::vector<int16_t> block(2 * 184), out;
    int64_t n = 0;
    for (int32_t mix = 0; mix < 240; ++mix) {
      for (size_t f = 0; f < 184; ++f, ++n)
        block[2 * f] = block[2 * f + 1] = int16_t(std::lrint(20000 * std::sin(2 * M_PI * c.hz * double(n) / kRate)));
      // A card far short of the level: the ratio stays at its bound.
      const int32_t made = follower.Follow(block.data(), 184, true, 0);
      out.insert(out.end(), follower.Output(), follower.Output() + 2 * made);
    }
    ASSERT_DOUBLE_EQ(follower.Ratio(), 1.0 + kAudioMaxCorrection);
    const double w = 2 * M_PI * c.hz / (kRate * follower.Ratio());
    const size_t from = 1000, to = out.size() / 2 - 10;
    double sc = 0, ss = 0, cc = 0, ys = 0, yc = 0;
    for (size_t k = from; k < to; ++k) {
      const double s = std::sin(w * double(k)), co = std::cos(w * double(k));
      ss += s * s, cc += co * co, sc += s * co, ys += out[2 * k] * s, yc += out[2 * k] * co;
    }
    const double det = ss * cc - sc * sc, a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    double error = 0, tone = 0;
    for (size_t k = from; k < to; ++k) {
      const double fit = a * std::sin(w * double(k)) + b * std::cos(w * double(k));
      error += (out[2 * k] - fit) * (out[2 * k] - fit);
      tone += fit * fit;
      ASSERT_EQ(out[2 * k], out[2 * k + 1]);
    }
    EXPECT_NEAR(std::sqrt(a * a + b * b), 20000, 200);
    EXPECT_LT(10 * std::log10(error / tone), c.worst_db);
  }
}

}   // namespace
