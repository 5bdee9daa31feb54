// What the window shows: the screen whenever it has changed, however it was
// written (a frame copy, a write through the bank window, a display start,
// a mode set, the palette), presented at most once in each 60 Hz tick. The
// rule is the machine's, so the headless host's record of presents is what
// the SDL host's window would show.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/host/headless/headless.h"
#include "platform/machine/board.h"
#include "platform/machine/machine.h"
#include "platform/machine/video.h"
#include "tests/support/machine_fixture.h"

namespace {

constexpr int64_t kMs = 1000000;

uint64_t MonitorHash() {
  ScanOut picture;
  if (!MonitorScanOut(&picture)) return 0;
  return HeadlessHashPixels(picture.pixels.data(), picture.pixels.size());
}

class WindowPresentTest : public MachineTest {
 protected:
  // The movie's screen: 640x480 with 15-bit pixels, shown once.
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_EQ(VesaSetMode(0x110), kVesaOk);
    HeadlessAdvance(kNsPerTick);
    ASSERT_EQ(HeadlessWindowFrames().size(), 1u) << "the mode set is shown";
  }
  static size_t Presents() { return HeadlessWindowFrames().size(); }
};

TEST_F(WindowPresentTest, EveryWayOfChangingTheScreenIsShownAtTheNextPoll) {
  struct Case {
    const char* what;
    std::function<void()> change;
    bool shown;
  } cases[] = {
      {"nothing changed", [] {}, false},
      {"a write through the bank window where it stands",
       [] {
         uint8_t* window = VesaWindow(0);
         for (int i = 0; i < 4000; ++i) window[i] = uint8_t(i * 5);
       },
       true},
      {"a bank move and a write in the new bank",
       [] {
         ASSERT_EQ(VesaSetBank(0, 3), kVesaOk);
         VesaWindow(0)[1000] = 0x1F;
       },
       true},
      {"a write to linear video memory", [] { VideoMemory()[300000] = 0x7C; }, true},
      {"a display start", [] { ASSERT_EQ(VesaSetDisplayStart(0, 40), kVesaOk); }, true},
      {"a palette entry", [] { DacSet(3, 10, 20, 30); }, true},
      {"a byte at A0000 from the CPU", [] { VgaCpuWrite8(640 * 2 * 10, 0x55); }, true},
      {"a mode set", [] { BiosSetVideoMode(0x13); }, true},
      {"a palette entry in mode 13h", [] { DacSet(0, 63, 0, 0); }, true},
      {"nothing again", [] {}, false},
  };
  for (const Case& c : cases) {
    HeadlessAdvance(kNsPerTick);   // a tick of its own
    const size_t before = Presents();
    c.change();
    HeadlessAdvance(kMs);
    EXPECT_EQ(Presents(), before + (c.shown ? 1 : 0)) << c.what;
    if (c.shown && Presents() > before) {
      EXPECT_EQ(HeadlessWindowFrames().back().hash, MonitorHash()) << c.what << ": the window shows the screen";
      EXPECT_EQ(HeadlessWindowFrames().back().hash,
                HeadlessHashPixels(HeadlessWindowPicture().data(), HeadlessWindowPicture().size()))
          << c.what;
    }
  }
}

TEST_F(WindowPresentTest, AChangedScreenIsPresentedAtMostOnceATick) {
  HeadlessAdvance(kNsPerTick - kMs);   // 1 ms before a tick ends
  const size_t before = Presents(), frames = HeadlessFrames().size();
  // A finished frame is shown at once.
  VideoMemory()[0] = 1;
  MachineFrameShown();
  ASSERT_EQ(Presents(), before + 1);
  // A second in the same tick is noted as a frame, and waits for the next
  // tick to be shown, whatever polls come in between.
  VideoMemory()[0] = 2;
  MachineFrameShown();
  EXPECT_EQ(HeadlessFrames().size(), frames + 2);
  HeadlessAdvance(kMs / 2);
  EXPECT_EQ(Presents(), before + 1) << "shown twice in one tick";
  HeadlessAdvance(kMs);   // into the next tick
  ASSERT_EQ(Presents(), before + 2) << "the second frame was never shown";
  EXPECT_EQ(HeadlessWindowFrames().back().hash, HeadlessFrames().back().hash);
  // A run of writes, polled all through one tick, is one present.
  HeadlessAdvance(kNsPerTick);
  const size_t run = Presents();
  for (int i = 0; i < 16; ++i) {
    VesaWindow(0)[i] = uint8_t(i);
    HeadlessAdvance(kMs);
  }
  EXPECT_EQ(Presents(), run + 1);
  HeadlessAdvance(kNsPerTick);
  EXPECT_EQ(Presents(), run + 2) << "the writes after the first present are shown at the next tick";
  EXPECT_EQ(HeadlessWindowFrames().back().hash, MonitorHash());
}

}   // namespace
