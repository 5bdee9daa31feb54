// The host's quit request (the window's close button, SIGINT/SIGTERM): the
// machine hands it to the program's quit handler at its next poll.
#include <gtest/gtest.h>

#include "platform/host/headless/headless.h"
#include "platform/machine/machine.h"
#include "tests/support/machine_fixture.h"

namespace {

class QuitRequestTest : public MachineTest {
 protected:
  static int handler_calls;
};
int QuitRequestTest::handler_calls = 0;

TEST_F(QuitRequestTest, ASecondCloseWhileTheProgramIsOnItsWayOutIsDropped) {
  handler_calls = 0;
  // The program's way out polls (a fade, a wait for a key's release), and
  // the window is closed once more meanwhile.
  MachineSetQuitHandler([] {
    if (++handler_calls == 1) {
      HeadlessCloseWindowAt(MachineNowNs());
      MachineIdle();
      MachinePoll();
    }
    MachineExit(0);
  });
  HeadlessCloseWindowAt(5 * kNsPerTick);
  try {
    for (;;) MachineIdle();
  } catch (const HeadlessExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_EQ(handler_calls, 1);
  EXPECT_EQ(MachineNowNs() / kNsPerTick, 5);
}

}   // namespace
