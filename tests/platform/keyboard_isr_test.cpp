/*
 * Feeds raw controller bytes to the installed keyboard interrupt hook and checks what it leaves:
 * the per-key table, the held count, the prefix state, the code ring and one end-of-interrupt per
 * byte. Send queues every byte at the controller and then lets MachinePoll deliver them. Ring
 * drains the ring through ReadKeyRing until its count is zero, so it also empties the ring for the
 * next check. The hook must be installed in SetUp before any byte is sent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/headless/headless.h"
#include "platform/machine/keyboard_controller.h"
#include "platform/machine/machine.h"
#include "platform/machine/ports.h"
#include "platform/platform.h"
#include "tests/support/machine_fixture.h"

namespace {

class KeyboardIsrTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    HookInterrupt(1, kHookKeyboard);
    ASSERT_NE(key_block, nullptr);
  }
  void Send(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) KbcQueueByte(b, MachineNowNs());
    MachinePoll();
  }
  std::vector<uint8_t> Ring() {
    std::vector<uint8_t> codes;
    while (key_block->count) codes.push_back(ReadKeyRing());
    return codes;
  }
};

struct IsrCase {
  const char* what;
  std::vector<uint8_t> bytes;
  std::vector<int> held_keys;   // entries of keys[] that must be 1 afterwards
  std::vector<uint8_t> ring;    // what the ring holds afterwards, oldest first
  int held_count;
};

// An extended key (0xE0 prefix) uses the entry at its code plus 128: 0x1D gives 157, 0x48 gives
// 200 and 0x2A gives 170. The Pause sequence uses entry 197 (0x45 + 128); a second Pause clears
// it, and neither is queued. Release codes are the press code with bit 7 set, e.g. 0x9E for 0x1E.
TEST_F(KeyboardIsrTest, ByteSequencesGiveKeyTableRingAndHeldCount) {
  const IsrCase cases[] = {
      {"press A", {0x1E}, {0x1E}, {0x1E}, 1},
      {"press and release A", {0x1E, 0x9E}, {}, {0x1E}, 0},
      {"auto-repeat queues each repeat, holds once", {0x1E, 0x1E, 0x1E}, {0x1E}, {0x1E, 0x1E, 0x1E}, 1},
      {"right Ctrl press", {0xE0, 0x1D}, {157}, {157}, 1},
      {"right Ctrl press and release leaves left Ctrl alone", {0xE0, 0x1D, 0xE0, 0x9D}, {}, {157}, 0},
      {"Pause once", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {197}, {}, 1},
      {"Pause twice", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}, {}, 0},
      {"arrow under Num Lock: fake Shift held, not queued", {0xE0, 0x2A, 0xE0, 0x48}, {170, 200}, {200}, 2},
      {"arrow release under Num Lock", {0xE0, 0x2A, 0xE0, 0x48, 0xE0, 0xC8, 0xE0, 0xAA}, {}, {200}, 0},
      {"release of a key never pressed", {0x9E}, {}, {}, 0},
  };
  for (const IsrCase& c : cases) {
    HookInterrupt(0, kHookKeyboard);
    HookInterrupt(1, kHookKeyboard);   // a fresh, zeroed block
    Send(c.bytes);
    for (int k = 0; k < 256; ++k) {
      const bool want = std::find(c.held_keys.begin(), c.held_keys.end(), k) != c.held_keys.end();
      EXPECT_EQ(key_block->keys[k], want ? 1 : 0) << c.what << " key " << k;
    }
    EXPECT_EQ(key_block->held_count, c.held_count) << c.what;
    // Each case must end with no prefix still pending.
    EXPECT_EQ(key_block->prefix_state, 0) << c.what;
    EXPECT_EQ(Ring(), c.ring) << c.what;
  }
}

TEST_F(KeyboardIsrTest, FullRingDropsFurtherCodes) {
  std::vector<uint8_t> bytes;
  // Seventy codes cycle through 0x02 to 0x0B. The ring keeps the first 64 and drops the last six,
  // so last_queued is the 64th code, 0x02 + 63 % 10 = 0x05.
  for (int i = 0; i < 70; ++i) bytes.push_back(uint8_t(0x02 + i % 10));
  Send(bytes);
  EXPECT_EQ(key_block->count, 64);
  EXPECT_EQ(key_block->last_queued, 0x02 + 63 % 10);
  std::vector<uint8_t> ring = Ring();
  ASSERT_EQ(ring.size(), 64u);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(ring[i], 0x02 + i % 10);
  EXPECT_EQ(ReadKeyRing(), 0);   // empty ring reads 0
  // The indices wrapped cleanly: the ring takes codes again.
  Send({0x1E});
  EXPECT_EQ(ReadKeyRing(), 0x1E);
}

TEST_F(KeyboardIsrTest, FlushEmptiesTheRingButNotTheKeyTable) {
  Send({0x1E, 0x30});
  // The flush clears only the ring; the held entry of 0x1E stays set.
  FlushKeyRing();
  EXPECT_EQ(ReadKeyRing(), 0);
  EXPECT_EQ(key_block->keys[0x1E], 1);
}

TEST_F(KeyboardIsrTest, EveryByteEndsWithEndOfInterrupt) {
  const uint32_t before = PicEoiCount();
  // The 0xE0 prefix byte counts as well, so three bytes give three signals.
  Send({0xE0, 0x1D, 0x1E});
  EXPECT_EQ(PicEoiCount() - before, 3u);
}

}   // namespace
