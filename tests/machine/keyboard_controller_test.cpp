/*
 * Checks that host key events reach the program as bytes read from port 0x60, one byte per
 * keyboard interrupt, at the time each key was queued for. The fixture installs capture as the
 * controller's interrupt handler and empties the shared received vector before each test, so a
 * case sees only its own bytes. Each table case sends its keys with a time of 0, then polls the
 * machine to collect them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/headless/headless.h"
#include "platform/machine/keyboard_controller.h"
#include "platform/machine/machine.h"
#include "platform/machine/ports.h"
#include "tests/support/machine_fixture.h"

namespace {

std::vector<uint8_t> received;
// Reads the byte inside the handler, so the vector gains one byte per interrupt; it sends no
// end-of-interrupt.
void capture() { received.push_back(PortIn8(0x60)); }

class KeyboardControllerTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    received.clear();
    KbcSetIrqHandler(capture);
  }
};

TEST_F(KeyboardControllerTest, HostKeysBecomeSet1Bytes) {
  struct Case {
    const char* what;
    void (*send)();
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"A down and up",
       [] {
         KbcKeyDown(0x1E, 0);
         KbcKeyUp(0x1E, 0);
       },
       {0x1E, 0x9E}},
      {"right Ctrl",
       [] {
         KbcKeyDown(0x9D, 0);
         KbcKeyUp(0x9D, 0);
       },
       {0xE0, 0x1D, 0xE0, 0x9D}},
      {"auto-repeat",
       [] {
         KbcKeyDown(0x39, 0);
         KbcKeyDown(0x39, 0);
         KbcKeyUp(0x39, 0);
       },
       {0x39, 0x39, 0xB9}},
      {"Pause", [] { KbcKeyDown(kKbcPause, 0); }, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
      {"focus lost",
       [] {
         KbcKeyDown(0x2A, 0);
         KbcKeyDown(0xC8, 0);
         KbcReleaseAll(0);
       },
       {0x2A, 0xE0, 0x48, 0xAA, 0xE0, 0xC8}},
  };
  for (const Case& c : cases) {
    received.clear();
    c.send();
    MachinePoll();
    EXPECT_EQ(received, c.bytes) << c.what;
  }
}

TEST_F(KeyboardControllerTest, BytesArriveAtTheirTimeOneInterruptEach) {
  KbcKeyDown(0x1E, 10 * kNsPerTick);
  HeadlessAdvance(9 * kNsPerTick);
  EXPECT_TRUE(received.empty());
  const uint32_t eoi_before = PicEoiCount();
  HeadlessAdvance(kNsPerTick);
  EXPECT_EQ(received, std::vector<uint8_t>{0x1E});
  EXPECT_EQ(PicEoiCount(), eoi_before);   // the capture handler sends none
}

}   // namespace
