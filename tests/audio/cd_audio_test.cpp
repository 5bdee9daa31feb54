/*
 * Tests the CD audio layer against a simulated drive that runs on the headless machine clock. Each
 * test inserts the disc through the fixture and calls InitCDAudio, which reads the track table. It
 * then moves time with HeadlessAdvance or calls PollCD repeatedly, and checks the drive's request
 * log and state. The log is cleared between steps, so each check sees only the commands that step
 * sent.
 */
#include <vector>

#include "kernel/game/game_flow.h"
#include "platform/cd_audio.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/cd_drive.h"
#include "platform/machine/machine.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/sound_requests.h"

namespace {

// A disc of five audio tracks; track 2 is 150 frames (2 seconds) long.
const std::vector<CdDiscTrack> kTracks = {{0}, {3000}, {3150}, {9000}, {20000}};
// The last track runs to the lead-out, so track 5 is 30000 - 20000 = 10000 frames long.
constexpr uint32_t kLeadOut = 30000;

class CdAudioTest : public MachineTest {
 protected:
  void InsertDisc() {
    // The number given here is the one InitCDAudio reports back in cd_drive.
    CdDriveInstall(4);
    CdDriveInsertDisc(1, kTracks, kLeadOut);
  }
  // The requests the drive got since the last call, as command codes.
  std::vector<int> Commands() {
    std::vector<int> out;
    for (const CdDriveRequest& r : CdDriveRequests()) out.push_back(r.command);
    CdDriveClearRequests();
    return out;
  }
  void Poll(int frames) {
    for (int i = 0; i < frames; ++i) PollCD();
  }
};

// With no drive, InitCDAudio returns 1 but sets no error text, and 300 polls still send no request
// to the drive.
TEST_F(CdAudioTest, WithoutADriveCdAudioIsOffAndEveryCallReturnsAtOnce) {
  EXPECT_EQ(InitCDAudio(), 1);
  EXPECT_EQ(cd_enabled, 0);
  EXPECT_EQ(PlayCDTrack(2), 0);
  StopCD();
  ResumeCD();
  EXPECT_EQ(GetCDPosition(), -1);
  Poll(300);
  EXPECT_TRUE(CdDriveRequests().empty());
  ShutdownCDAudio();
  EXPECT_EQ(HeadlessErrorText(), "");
}

TEST_F(CdAudioTest, TheTrackTableComesFromTheDisc) {
  InsertDisc();
  ASSERT_EQ(InitCDAudio(), 0);
  ASSERT_EQ(cd_enabled, 1);
  EXPECT_EQ(cd_drive, 4);
  EXPECT_EQ(cd_first_track, 1);
  EXPECT_EQ(cd_last_track, 5);
  EXPECT_EQ(cd_track_start[4], 9000);
  EXPECT_EQ(cd_track_length[2], 150);
  EXPECT_EQ(cd_track_length[5], int32_t(kLeadOut) - 20000);
  // The tables are indexed by track number, so the entry past track 5 stays zero and tracks 0 and
  // 7 are refused with 1.
  EXPECT_EQ(cd_track_start[6], 0);
  EXPECT_EQ(PlayCDTrack(7), 1);
  EXPECT_EQ(PlayCDTrack(0), 1);
}

TEST_F(CdAudioTest, PlayingATrackStopsSeeksAndPlaysItWhole) {
  InsertDisc();
  ASSERT_EQ(InitCDAudio(), 0);
  CdDriveClearRequests();
  ASSERT_EQ(PlayCDTrack(4), 0);
  const std::vector<CdDriveRequest>& log = CdDriveRequests();
  ASSERT_EQ(log.size(), 3u);
  // Three commands in order: stop (133), seek (131), then play (132) from the track's start.
  EXPECT_EQ(log[0].command, 133);
  EXPECT_EQ(log[1].command, 131);
  EXPECT_EQ(log[1].start, 9000u);
  EXPECT_EQ(log[2].command, 132);
  EXPECT_EQ(log[2].start, 9000u);
  // A track runs up to the next track's start: 20000 - 9000 = 11000 frames.
  EXPECT_EQ(log[2].count, 11000u);
  EXPECT_EQ(cd_play_state, 1);
  HeadlessAdvance(2 * kSecondNs);
  // At 150 frames per 2 seconds, two seconds of play move the position 150 frames.
  EXPECT_EQ(GetCDPosition(), 150);
  StopCD();
  HeadlessAdvance(kSecondNs);
  EXPECT_FALSE(CdDrivePlaying());
  ResumeCD();
  HeadlessAdvance(kSecondNs);
  // The stopped second does not count, so one more second of play adds 75 frames: 150 + 75 = 225.
  EXPECT_EQ(GetCDPosition(), 225);   // resumed where it stopped
  EXPECT_EQ(SetCDVolume(130), 1);
  // One volume setting reaches all four outputs.
  for (int output = 0; output < 4; ++output) EXPECT_EQ(CdDriveOutputVolume(output), 130);
}

TEST_F(CdAudioTest, ALoopedTrackIsCuedAtTheCheckAfterItsEndAndPlaysAtTheNext) {
  InsertDisc();
  ASSERT_EQ(InitCDAudio(), 0);
  ASSERT_EQ(PlayCDTrack(2), 0);
  HeadlessAdvance(3 * kSecondNs);   // the 2-second track has ended
  EXPECT_FALSE(CdDrivePlaying());
  CdDriveClearRequests();
  Poll(120);
  EXPECT_EQ(cd_play_state, 2);
  EXPECT_EQ(Commands(), (std::vector<int>{3, 3, 131}));   // status, Q channel, seek
  // Once cued, the track waits a further 120 polls: 119 send nothing, and the 120th sends the play
  // command.
  Poll(119);
  EXPECT_TRUE(Commands().empty());
  Poll(1);
  EXPECT_EQ(Commands(), (std::vector<int>{132}));
  EXPECT_TRUE(CdDrivePlaying());
  EXPECT_EQ(cd_play_state, 1);
}

TEST_F(CdAudioTest, ADoorOpenedAndClosedReadsTheDiscAgainAndStartsTheTrackOver) {
  InsertDisc();
  ASSERT_EQ(InitCDAudio(), 0);
  ASSERT_EQ(PlayCDTrack(4), 0);
  CdDriveSetDoorOpen(true);
  // One check period of 120 polls is enough for the open door to be seen.
  Poll(120);
  EXPECT_EQ(cd_disc_changed, 1);
  CdDriveSetDoorOpen(false);
  HeadlessAdvance(kSecondNs);
  // After the door closes, the next check rereads the disc and plays track 4 again from its start
  // at 9000.
  Poll(120);
  EXPECT_EQ(cd_disc_changed, 0);
  EXPECT_TRUE(CdDrivePlaying());
  EXPECT_EQ(CdDrivePosition(), 9000u);
}

TEST_F(CdAudioTest, ADiscThatNeverSettlesLeavesCdAudioOff) {
  struct Case {
    int settling;
    int enabled;
  } cases[] = {{0, 1}, {5, 1}, {6, 0}};
  for (const Case& c : cases) {
    AllModulesToProgramStart();
    InsertDisc();
    CdDriveSetSettling(c.settling);
    EXPECT_EQ(InitCDAudio(), 0);
    EXPECT_EQ(cd_enabled, c.enabled) << c.settling;
    EXPECT_GE(MachineNowNs(), int64_t(c.settling) * kSecondNs) << c.settling;   // a second after each
    ShutdownCDAudio();
  }
}

TEST_F(CdAudioTest, MinuteSecondFrameToFrames) {
  // Values are packed as 0xMMSSFF, and 150 frames are taken off the result. For example, 0x010000
  // gives 60 * 75 - 150 = 4350, and 0x00023A gives 2 * 75 + 58 - 150 = 58. 0x000100 would be -75,
  // and the expected result is 0.
  const int32_t cases[][2] = {{0x000200, 0}, {0x000100, 0}, {0x010000, 4350}, {0, 0}, {0x00023A, 58}};
  for (const auto& c : cases) EXPECT_EQ(MsfToFrames(c[0]), c[1]) << std::hex << c[0];
}

TEST_F(CdAudioTest, MusicNumbersMapToCdTracksOrLoopedEffects) {
  InsertDisc();
  ASSERT_EQ(InitCDAudio(), 0);
  music_volume = 5;
  S_StartMusicTrack(57);   // CD track 3
  EXPECT_EQ(music_track, 57);
  EXPECT_EQ(CdDrivePosition(), 3150u);
  EXPECT_TRUE(CdDrivePlaying());
  // 30 while the CD plays: the CD stops and effect 178 starts.
  S_StartMusicTrack(30);
  EXPECT_FALSE(CdDrivePlaying());
  ASSERT_FALSE(SoundRequests(kSoundRequestPlay).empty());
  EXPECT_EQ(SoundRequests(kSoundRequestPlay).back().effect, 178);
  EXPECT_EQ(SoundRequests(kSoundRequestPlay).back().water, 2);
  EXPECT_EQ(music_track, 30);
  // 2 silences effect 178 and plays CD track 2.
  S_StartMusicTrack(2);
  ASSERT_FALSE(SoundRequests(kSoundRequestSilence).empty());
  EXPECT_EQ(SoundRequests(kSoundRequestSilence).back().effect, 178);
  EXPECT_EQ(CdDrivePosition(), 3000u);
  // 13 plays its sound over the music and leaves the music as it is.
  S_StartMusicTrack(13);
  EXPECT_EQ(SoundRequests(kSoundRequestPlay).back().effect, 173);
  EXPECT_EQ(music_track, 2);
  // 3..21 are ignored; 22..25 are tracks 7..10 (none on this disc).
  S_StartMusicTrack(5);
  EXPECT_EQ(music_track, 2);
  S_StartMusicTrack(23);
  EXPECT_EQ(music_track, 23);
  EXPECT_FALSE(CdDrivePlaying());
  S_EndMusic();
  EXPECT_EQ(music_track, 0);
  // Music volume 0: nothing at all.
  music_volume = 0;
  const size_t sounds = SoundRequests(kSoundRequestPlay).size();
  S_StartMusicTrack(13);
  S_StartMusicTrack(58);
  EXPECT_EQ(SoundRequests(kSoundRequestPlay).size(), sounds);
  EXPECT_EQ(music_track, 0);
  EXPECT_EQ(music_requests.last_track, 58);   // the request itself is still seen
  // This music volume of 5 * 25 + 5 = 130 reaches the drive's first output unchanged.
  S_SetMusicVolume(5 * 25 + 5);
  EXPECT_EQ(CdDriveOutputVolume(0), 130);
}

}   // namespace
