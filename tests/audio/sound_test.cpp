/*
 * Drives the sound layer through the headless host. A card is started from an hmiset.cfg written
 * into the fixture directory. Sample files or a level's sound section then fill the sample table,
 * and voices are started and checked by reading frames back from HeadlessAudio after
 * HeadlessAdvance has run the mixing service. SoundTest holds the shared steps, LevelSamplesTest
 * adds a game pool and feeds a section through a LevelFile, and VoiceTest loads one constant
 * sample at the output rate. The card has to be started before samples load, because without a
 * driver no sample table is built; HeadlessAudio grows only when the host clock crosses a service.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/game/game_flow.h"
#include "kernel/world/game_pool.h"
#include "kernel/world/level.h"
#include "kernel/world/level_file.h"
#include "kernel/world/system.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/files.h"
#include "platform/sound.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/sound_writer.h"

namespace {

using namespace sound_writer;

// One service period: the mixer runs 120 times a second, so advancing by this much crosses at most
// one service boundary, and the tests add 1 ns where rounding could leave it just short.
constexpr int64_t kServiceNs = kSecondNs / 120;
// 22050 / 120 is 183.75, truncated to 183; after one service this is the index of the first frame
// the next service adds, as Left(kFramesPerService) uses it below.
constexpr int kFramesPerService = 22050 / 120;   // the first service mixes 183 frames

// The helpers write the card configuration into dir_, load samples in the order given and read
// mixed frames back.
class SoundTest : public MachineTest {
 protected:
  void StartCard() {
    // The device entry 0xe016 is what driver_settings.device_id reports once started;
    // StartSoundDevice returns 1 when a driver came up and 0 otherwise, as the no-card cases show.
    dir_.Write("hmiset.cfg", Hmiset(0xe016, 0x220, 1, 5));
    ASSERT_EQ(StartSoundDevice(5), 1);
  }
  // Loads the named files as samples 0, 1, ...
  void LoadFiles(std::vector<const char*> names) {
    // LoadSampleSet takes an array of untyped pointers, so the names are copied into one; a name's
    // position becomes its sample number, and prefixes such as "~" or "*" travel with it.
    std::vector<const void*> list(names.begin(), names.end());
    LoadSampleSet(list.data(), int32_t(list.size()));
  }
  // Left and right of output frame `f` of the audio mixed so far.
  static int16_t Left(size_t f) { return HeadlessAudio()[2 * f]; }
  // HeadlessAudio interleaves left and right int16 values, so frame f sits at 2f and 2f+1; f must
  // be below size()/2 of the audio mixed so far.
  static int16_t Right(size_t f) { return HeadlessAudio()[2 * f + 1]; }
};

// Each way of lacking a card must leave sound off silently: no driver settings, no frames at all
// after a second, and no error text.
TEST_F(SoundTest, NoCardMeansNoSoundWithoutAMessage) {
  struct Case {
    const char* what;
    std::string cfg;   // empty: no hmiset.cfg
    int32_t flags;
  } cases[] = {
      {"no file", "", 5},
      {"the installer's no-card file", Hmiset(-1, -1, -1, -1), 5},
      {"sound switched off", Hmiset(0xe016, 0x220, 1, 5), 7},
      {"a device without a driver", Hmiset(0x1234, 0x220, 1, 5), 5},
      {"an IRQ no card has", Hmiset(0xe016, 0x220, 1, 99), 5},
      {"a DMA channel no card has", Hmiset(0xe016, 0x220, 12, 5), 5},
      {"a lower-case section", "[digital]\r\nDeviceID = 0xe016\r\n", 5},
  };
  for (const Case& c : cases) {
    // Each case starts from program start and points the data root at the fixture directory again,
    // so a driver or file left by one case cannot make another pass.
    AllModulesToProgramStart();
    MachineSetDataRoot(dir_.path());
    // Removing the file first means the "no file" case really has none after an earlier case wrote
    // one.
    std::remove((dir_.path() + "/hmiset.cfg").c_str());
    if (!c.cfg.empty()) dir_.Write("hmiset.cfg", c.cfg);
    EXPECT_EQ(StartSoundDevice(c.flags), 0) << c.what;
    EXPECT_EQ(GetSoundDriverSettings(), -1) << c.what;
    HeadlessAdvance(kSecondNs);
    // Without a card the host collects nothing, not even silence.
    EXPECT_TRUE(HeadlessAudio().empty()) << c.what;
    EXPECT_EQ(HeadlessErrorText(), "") << c.what;
  }
}

// The started driver reports the device from the file, 22050 Hz and a 4096-byte buffer; after
// StopSoundDevice the settings read -1 again and the service stops adding frames.
TEST_F(SoundTest, ACardFromHmisetStartsTheDriverAndItsServiceMixesUntilStopped) {
  StartCard();
  EXPECT_NE(GetSoundDriverSettings(), -1);
  EXPECT_EQ(driver_settings.device_id, 0xe016);
  EXPECT_EQ(driver_settings.sample_rate, 22050u);
  EXPECT_EQ(driver_settings.buffer_size, 4096u);
  HeadlessAdvance(kSecondNs);
  // One second at 22050 frames, two int16 values each: 44100 values.
  EXPECT_EQ(HeadlessAudio().size(), 2u * 22050u);   // a second of silence, both channels
  StopSoundDevice();
  EXPECT_EQ(GetSoundDriverSettings(), -1);
  HeadlessAdvance(kSecondNs);
  // Still 44100 values after a further second: nothing is mixed once stopped.
  EXPECT_EQ(HeadlessAudio().size(), 2u * 22050u);
}

// Ten names give ten table slots, including slots for files that fail to load, so a failure shows
// as a null entry rather than shifting later samples.
TEST_F(SoundTest, SampleFilesLoadAsRiffOrRawWithTheirMarks) {
  StartCard();
  dir_.Write("mono8.wav", AsString(Wave(8, 1, 11025, Constant8(200, 10))));
  dir_.Write("stereo16.wav", AsString(Wave(16, 2, 22050, std::vector<uint8_t>(16, 1))));
  // A file without a RIFF header loads as raw 8-bit mono at 11025 Hz, with its whole size as the
  // length.
  dir_.Write("raw.bin", std::string("\x00\x10\x80\xff", 4));
  dir_.Write("short.wav", "RIFF and little else");
  dir_.Write("claims.wav", AsString(Wave(8, 1, 11025, Constant8(200, 10), 5000)));
  dir_.Write("odd.wav", AsString(Wave(12, 1, 11025, Constant8(200, 10))));
  dir_.Write("wide.wav", AsString(Wave(24, 1, 11025, Constant8(200, 12))));
  dir_.Write("narrow.wav", AsString(Wave(4, 1, 11025, Constant8(200, 10))));
  LoadFiles({"mono8.wav", "stereo16.wav", "raw.bin", "~raw.bin", "missing.wav", "short.wav", "claims.wav", "odd.wav",
             "wide.wav", "narrow.wav"});
  ASSERT_EQ(sample_table_count, 10);
  struct Expect {
    bool loaded;
    uint32_t length, rate;
    uint16_t bits, channels, format;
    // Bytes per frame: 8-bit mono 1, 16-bit stereo 4, and 12-bit data stored in 16-bit words 2.
    int32_t frame_bytes;
  } expect[] = {
      {true, 10, 11025, 8, 1, 0x8000, 1},                                      // the data chunk's own size
      {true, 16, 22050, 16, 2, 0, 4},     {true, 4, 11025, 8, 1, 0x8000, 1},   // raw: the whole file
      {true, 4, 11025, 8, 1, 0x8000, 1},  {false, 0, 0, 0, 0, 0, 0},
      {false, 0, 0, 0, 0, 0, 0},            // a RIFF image without its whole header
      {true, 10, 11025, 8, 1, 0x8000, 1},   // claims 5000 bytes, holds 10
      {true, 10, 11025, 12, 1, 0, 2},       // 12-bit data in 16-bit words: plays as 16-bit
      {false, 0, 0, 0, 0, 0, 0},            // 24-bit data
      {false, 0, 0, 0, 0, 0, 0},            // 4-bit data
  };
  for (int32_t i = 0; i < 10; ++i) {
    const SampleRecord* r = sample_table[i];
    // A null entry marks a sample that did not load; the others are checked field by field.
    ASSERT_EQ(r != nullptr, expect[i].loaded) << i;
    if (r == nullptr) continue;
    EXPECT_EQ(r->request.length, expect[i].length) << i;
    EXPECT_EQ(r->request.rate, expect[i].rate) << i;
    EXPECT_EQ(r->request.bits, expect[i].bits) << i;
    EXPECT_EQ(r->request.channels, expect[i].channels) << i;
    EXPECT_EQ(r->request.format, expect[i].format) << i;
    EXPECT_EQ(r->frame_bytes, expect[i].frame_bytes) << i;
    // Every loaded sample starts centred at pan 0x8000, with 0x7FFF in both 16-bit halves of its
    // volume.
    EXPECT_EQ(r->request.pan, 0x8000) << i;
    EXPECT_EQ(r->request.volume, 0x7FFF7FFFu) << i;
  }
  // Raw data is kept byte for byte: byte 1 stays 0x10.
  EXPECT_EQ(sample_table[2]->request.data[1], 0x10);
  // With the prefix each byte has its top bit flipped: 0x10 becomes 0x90 and 0x80 becomes 0x00.
  EXPECT_EQ(sample_table[3]->request.data[1], 0x90);   // "~": signed data made unsigned
  EXPECT_EQ(sample_table[3]->request.data[2], 0x00);
  // Sample 4 is the missing file; asking for it gives -1 and no voice.
  EXPECT_EQ(StartSampleVoice(4, 0x7FFF, -1, -1), -1);   // a sample that did not load
  EXPECT_GE(StartSampleVoice(7, 0x7FFF, -1, -1), 0);    // the 12-bit one plays
}

// A "*" name loads as a stream: a buffer of two 32768-byte halves, the first filled at load and
// the second by RefillSampleStream, while SwapStreamHalves moves the playing request on to the
// filled half.
TEST_F(SoundTest, AStreamPlaysThroughTwoHalvesRefilledFromItsFile) {
  StartCard();
  std::string bytes(40000, '\0');
  // Byte i holds i*7/256 truncated to a char, which gives each stretch of the file its own value
  // to compare after the refill.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 / 256);
  dir_.Write("long.raw", bytes);
  LoadFiles({"*long.raw"});
  SampleRecord* r = sample_table[0];
  ASSERT_NE(r, nullptr);
  // total holds the file's 40000 bytes, while the first request covers only the first 32768.
  EXPECT_EQ(r->total, 40000);
  EXPECT_EQ(r->request.length, 32768u);
  // refill_due 1: the second half still awaits its data.
  EXPECT_EQ(r->refill_due, 1);
  const int32_t voice = StartSampleVoice(0, 0x7FFF, -1, -1);
  ASSERT_GE(voice, 0);
  RefillSampleStream(voice);   // the owner fills the other half while the first plays
  EXPECT_EQ(r->refill_due, 0);
  EXPECT_EQ(r->buffer[32768], uint8_t(bytes[32768]));
  // 40000 - 32768 leaves 7232 bytes for the second half, so the file's last byte, 39999, lands at
  // 32768 + 7231.
  EXPECT_EQ(r->buffer[32768 + 7231], uint8_t(bytes[39999]));
  KitSampleRequest* playing = KitGetRequest(driver_handle, voice);
  // The first swap points the request at the second half with its 7232 bytes and returns 1; with
  // the file spent, the next swap returns 0.
  ASSERT_EQ(SwapStreamHalves(playing), 1);
  EXPECT_EQ(playing->data, r->buffer + 32768);
  EXPECT_EQ(playing->length, 7232u);
  EXPECT_EQ(SwapStreamHalves(playing), 0);   // all played
}

// A level's sound section in a file, read as the level loader would.
class LevelSamplesTest : public SoundTest {
 protected:
  // The section's infos and sample data are placed in the game pool, so the pool must exist before
  // any read.
  void SetUp() override {
    SoundTest::SetUp();
    ASSERT_TRUE(game_pool_allocate());
  }
  // Writes the bytes as a file, reads it through a LevelFile and returns the result of
  // S_ReadLevelSamples: 1 on success, 0 on a damaged section; `left` receives the bytes the reader
  // did not consume.
  int32_t Read(const std::string& bytes, int64_t* left = nullptr) {
    dir_.Write("section.bin", bytes);
    std::FILE* f = std::fopen((dir_.path() + "/section.bin").c_str(), "rb");
    LevelFile file;
    LevelFileAttach(&file, f, 1);
    const int32_t result = S_ReadLevelSamples(&file);
    if (left) *left = file.remaining;
    std::fclose(f);
    return result;
  }
  // Effects 3 and 9 map to infos 0 and 1, and info 1 carries volume 12000, chance 5000 and flags
  // 0x1002. The data holds a 300-byte 8-bit mono wave followed by a 64-byte 16-bit stereo one, and
  // Add records where each starts in offsets.
  static SoundSection TwoSamples() {
    SoundSection s;
    s.lookup[3] = 0;
    s.lookup[9] = 1;
    s.infos = {{0, 30000, 0, 0x0004}, {1, 12000, 5000, 0x1002}};
    s.Add(Wave(8, 1, 11025, Constant8(192, 300)));
    s.Add(Wave(16, 2, 22050, std::vector<uint8_t>(64, 0)));
    return s;
  }
};

TEST_F(LevelSamplesTest, TheSectionFillsTheTablesAndTheSampleSet) {
  StartCard();
  const SoundSection s = TwoSamples();
  const int32_t used_before = game_pool_used;
  // On failure the message buffer is printed to show why.
  ASSERT_EQ(Read(SectionBytes(s)), 1) << message_buffer;
  EXPECT_EQ(samples_loaded, 1);
  EXPECT_EQ(sample_lookup[3], 0);
  EXPECT_EQ(sample_lookup[9], 1);
  // Effects the section does not map read -1.
  EXPECT_EQ(sample_lookup[4], -1);
  ASSERT_EQ(sample_info_count, 2);
  EXPECT_EQ(sample_infos[1].volume, 12000);
  EXPECT_EQ(sample_infos[1].chance, 5000);
  EXPECT_EQ(sample_infos[1].flags, 0x1002);
  EXPECT_EQ(sample_count, 2);
  // The offset words went back to the pool; infos and data stay.
  EXPECT_EQ(game_pool_used - used_before, 2 * 8 + int32_t((s.data.size() + 3) & ~size_t(3)));
  ASSERT_EQ(sample_table_count, 2);
  // The request points into the pooled image just past its 44-byte header, so the sample plays
  // from the pool.
  EXPECT_EQ(sample_table[0]->request.data, sample_data + 44);
  EXPECT_EQ(sample_table[0]->request.length, 300u);
  EXPECT_EQ(sample_table[0]->buffer, nullptr);   // the image lives in the pool
  EXPECT_EQ(sample_table[1]->request.data, sample_data + s.offsets[1] + 44);
  // 16-bit stereo: 4 bytes per frame.
  EXPECT_EQ(sample_table[1]->frame_bytes, 4);
}

// With sound disabled the reader returns 1 and leaves every byte of the section unread, so
// remaining equals the section's size.
TEST_F(LevelSamplesTest, WithSoundOffTheSectionIsLeftUnread) {
  sound_enabled = 0;
  int64_t left = 0;
  const std::string bytes = SectionBytes(TwoSamples());
  ASSERT_EQ(Read(bytes, &left), 1);
  EXPECT_EQ(left, int64_t(bytes.size()));
  EXPECT_EQ(samples_loaded, 0);
  // Sound on but no driver: the section is read, no sample set is made.
  sound_enabled = 1;
  ASSERT_EQ(Read(bytes, &left), 1);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(samples_loaded, 1);
  // No card was started in this test, so the section is consumed but no sample table exists.
  EXPECT_EQ(sample_table, nullptr);
}

// Effect 7 names info 2 when there are only two infos, and effect 9 names a negative info; both
// are set to -1 while the read still succeeds.
TEST_F(LevelSamplesTest, AnEffectNamingAMissingInfoIsDisabledAndTheLevelKept) {
  SoundSection s = TwoSamples();
  s.lookup[7] = 2;
  s.lookup[9] = -5;
  EXPECT_EQ(Read(SectionBytes(s)), 1) << message_buffer;
  EXPECT_EQ(sample_lookup[7], -1);
  EXPECT_EQ(sample_lookup[9], -1);
  // Entries that were valid keep their written values.
  EXPECT_EQ(sample_lookup[0], s.lookup[0]);
}

TEST_F(LevelSamplesTest, ADamagedSectionFailsTheLevel) {
  struct Case {
    const char* what;
    void (*damage)(SoundSection&);
    int cut;   // bytes cut from the end
    const char* message;
  } cases[] = {
      {"an offset past the data", [](SoundSection& s) { s.offsets[1] = int32_t(s.data.size()); }, 0,
       "S_ReadLevelSamples(): Sample 1 lies outside the sample data"},
      {"a negative offset", [](SoundSection& s) { s.offsets[0] = -4; }, 0,
       "S_ReadLevelSamples(): Sample 0 lies outside the sample data"},
      {"cut in the offsets", [](SoundSection&) {}, 2, "S_ReadLevelSamples(): Level file is cut short"},
  };
  for (const Case& c : cases) {
    SoundSection s = TwoSamples();
    c.damage(s);
    std::string bytes = SectionBytes(s);
    // Cutting 2 bytes from the end lands inside the offsets, which close the section.
    bytes.resize(bytes.size() - size_t(c.cut));
    // Cleared so a message left by an earlier case cannot satisfy the check.
    message_buffer[0] = '\0';
    EXPECT_EQ(Read(bytes), 0) << c.what;
    EXPECT_STREQ(message_buffer, c.message) << c.what;
    // A failed read may already have taken pool space, so the pool is reset before the next case.
    game_pool_reset();
  }
}

// An empty info list, data block or offset list does not make the read return 0: the game ends
// with an error, which the host throws as a HeadlessExit.
TEST_F(LevelSamplesTest, AnEmptyPartEndsTheGame) {
  struct Case {
    void (*empty)(SoundSection&);
    const char* message;
  } cases[] = {
      {[](SoundSection& s) { s.infos.clear(); }, "No Sample Infos!!"},
      {[](SoundSection& s) { s.data.clear(); }, "No Sample Data"},
      {[](SoundSection& s) { s.offsets.clear(); }, "No Samples!!"},
  };
  for (const Case& c : cases) {
    // The exit leaves the program in the middle of a load, so every case restarts the modules and
    // allocates a fresh pool.
    AllModulesToProgramStart();
    ASSERT_TRUE(game_pool_allocate());
    SoundSection s = TwoSamples();
    // With every lookup entry at -1 no effect names an info, so only the emptied part is at fault.
    s.lookup.fill(-1);
    c.empty(s);
    try {
      Read(SectionBytes(s));
      // Reaching this line means Read returned instead of ending the game.
      ADD_FAILURE() << c.message;
    } catch (const HeadlessExit& e) {
      EXPECT_NE(e.error_text.find(c.message), std::string::npos) << e.error_text;
    }
  }
}

// Each voice test has a running card, sample 0 loaded and master volume 32.
class VoiceTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    StartCard();
    // Sample 0: constant +16384 (byte 192) at the output rate, 1000 frames.
    dir_.Write("c.wav", AsString(Wave(8, 1, 22050, Constant8(192, 1000))));
    LoadFiles({"c.wav"});
    ASSERT_NE(sample_table[0], nullptr);
    // Master volume is out of 64; StartSampleVoice does not apply it, while the S_Play calls do,
    // as the tests below show.
    master_volume = 32;
  }
};

// StartSampleVoice takes volume and pan as given: at 0x7FFF the first frame holds the sample's
// 16384 and at 0x4000 half of it, 8192; pan 0x4000 keeps the left whole and halves the right.
TEST_F(VoiceTest, VolumeAndPanReachTheMix) {
  struct Case {
    int32_t volume, pan;
    int16_t left, right;
  } cases[] = {
      {0x7FFF, 0x8000, 16384, 16384},
      {0x4000, 0x8000, 8192, 8192},
      {0x8000, 0x8000, 16384, 16384},   // bit 15 set: full volume
      {0x7FFF, 0, 16384, 0},            // all left
      {0x7FFF, 0xFFFF, 0, 16384},
      {0x7FFF, 0x4000, 16384, 8192},
      {0, 0x8000, 0, 0},
  };
  for (const Case& c : cases) {
    // Only this case's voice may sound in the frame that is read.
    StopAllVoices();
    // Index of the first frame the next service will add.
    const size_t before = HeadlessAudio().size() / 2;
    ASSERT_GE(StartSampleVoice(0, c.volume, -1, c.pan), 0);
    HeadlessAdvance(kServiceNs + 1);   // the next service falls inside, whatever the rounding
    ASSERT_GT(HeadlessAudio().size() / 2, before);
    EXPECT_EQ(Left(before), c.left) << c.volume << " " << c.pan;
    EXPECT_EQ(Right(before), c.right) << c.volume << " " << c.pan;
  }
}

// The play calls scale volume by master/64: 0x7FFF * 32 / 64 = 16383, and 16384 * 16383 / 0x7FFF
// truncates to 8191 on the left.
TEST_F(VoiceTest, ThePlayCallsScaleByMasterVolumeAndPanByAngle) {
  master_volume = 32;
  const int32_t voice = S_PlaySampleOnce(0, 0x7FFF, -1, 0xC000);   // on the left: left only
  ASSERT_GE(voice, 0);
  HeadlessAdvance(kServiceNs);
  EXPECT_EQ(Left(0), 16384 * (0x7FFF * 32 / 64) / 0x7FFF);
  EXPECT_EQ(Right(0), 0);
  // Master volume 0: silent, but the voice still starts.
  master_volume = 0;
  StopAllVoices();
  const int32_t quiet = S_PlaySampleOnce(0, 0x7FFF, -1, 0);
  ASSERT_GE(quiet, 0);
  EXPECT_EQ(S_VoiceActive(quiet), 1);
  HeadlessAdvance(kServiceNs);
  // Frame 183 is the first of the second service, mixed after master volume became 0.
  EXPECT_EQ(Left(kFramesPerService), 0);
  S_CutVoice(quiet);
  EXPECT_EQ(S_VoiceActive(quiet), 0);
  sound_enabled = 0;
  // With sound disabled the play call starts nothing and returns -1.
  EXPECT_EQ(S_PlaySampleOnce(0, 0x7FFF, -1, 0), -1);
}

// Pitch is a percentage of the sample's rate: 50 gives 11025 and 200 gives 44100, while -1 and
// 0xFFFF leave 22050.
TEST_F(VoiceTest, PitchScalesTheRateAndSamplesEnd) {
  struct Case {
    int32_t pitch;
    int32_t rate;
  } cases[] = {{100, 22050}, {50, 11025}, {-1, 22050}, {0xFFFF, 22050}, {200, 44100}};
  for (const Case& c : cases) {
    StopAllVoices();
    const int32_t voice = StartSampleVoice(0, 0x7FFF, c.pitch, -1);
    ASSERT_GE(voice, 0);
    EXPECT_EQ(KitGetRate(driver_handle, voice), c.rate) << c.pitch;
  }
  StopAllVoices();
  const int32_t voice = StartSampleVoice(0, 0x7FFF, -1, -1);
  // SetVoicePitch changes the rate of a voice that is already playing.
  SetVoicePitch(voice, 50);
  EXPECT_EQ(KitGetRate(driver_handle, voice), 11025);
  SetVoicePitch(voice, 400);   // outside 1..399: unchanged
  EXPECT_EQ(KitGetRate(driver_handle, voice), 11025);
  SetVoicePitch(voice, 100);
  HeadlessAdvance(kServiceNs * 7);   // 1000 frames last less than 6 services
  EXPECT_EQ(S_VoiceActive(voice), 0);
  const size_t frames = HeadlessAudio().size() / 2;
  // The last frame mixed is silent, because the sample ended within the seven services.
  EXPECT_EQ(Left(frames - 1), 0);
}

TEST_F(VoiceTest, LoopedRangesPlayOnAndAStartPastTheEndPlaysNothing) {
  // A start equal to the sample's 1000-frame length, or past it, gives -1.
  EXPECT_EQ(StartSampleRange(0, 0x7FFF, -1, -1, -1, 1000, -1), -1);
  EXPECT_EQ(StartSampleRange(0, 0x7FFF, -1, -1, -1, 5000, 10), -1);
  EXPECT_EQ(S_PlaySampleLooped(0, 0x7FFF, -1, 0) >= 0, true);    // ahead: both channels
  HeadlessAdvance(kSecondNs);                                    // 22050 frames from a 1000-frame sample
  // Frame 22049, the last of the second, still sounds at 8191: the loop kept replaying the 1000
  // frames.
  EXPECT_EQ(Left(22049), 16384 * (0x7FFF * 32 / 64) / 0x7FFF);   // master volume 32 of 64
  const int32_t range = StartSampleRange(0, 0x7FFF, -1, -1, 0, 990, 100);
  ASSERT_GE(range, 0);
  // A 100-frame range from 990 is cut to the 10 frames left.
  EXPECT_EQ(KitGetRequest(driver_handle, range)->play_length, 10u);   // cut at the sample's end
}

// What the listener hears of a source by its angle: the gain of each
// channel, measured in the mix, as a fraction of the sample's level.
TEST_F(VoiceTest, AnglesPanAroundTheListenerWithAheadAndNoPositionCentred) {
  struct Case {
    const char* where;
    int32_t angle;
    int32_t pan;
    double left, right;
  } cases[] = {
      {"ahead", 0, 0x8000, 1.0, 1.0},
      {"no position (the manager passes angle 0)", 0, 0x8000, 1.0, 1.0},
      {"right", 0x4000, 0xFFFF, 0.0, 1.0},
      {"behind", 0x8000, 0x8000, 1.0, 1.0},
      {"left", 0xC000, 0, 1.0, 0.0},
      {"ahead and right", 0x2000, 0xC000, 0.5, 1.0},
      {"behind and left", 0xA000, 0x4000, 1.0, 0.5},
      {"just left of ahead", 0xFF00, 0x7E00, 1.0, 0.98},
  };
  master_volume = 64;   // the scale factor is then 1
  for (const Case& c : cases) {
    // PanFromAngle is linear in the angle's distance from the ahead-behind line. 0x2000 right of
    // ahead gives 0x8000 + 2*0x2000 = 0xC000, 0x100 left of ahead gives 0x8000 - 0x200 = 0x7E00,
    // and a quarter turn reaches 0xFFFF or 0.
    EXPECT_EQ(PanFromAngle(c.angle), c.pan) << c.where;
    StopAllVoices();
    const size_t before = HeadlessAudio().size() / 2;
    ASSERT_GE(S_PlaySampleOnce(0, 0x7FFF, -1, c.angle), 0) << c.where;
    HeadlessAdvance(kServiceNs + 1);
    ASSERT_GT(HeadlessAudio().size() / 2, before);
    // With master 64 and full volume, the frame divided by 16384 is the channel's gain; pan 0xC000
    // halves the left, and pan 0x7E00 leaves the right at 0x7E00/0x8000, about 0.98.
    EXPECT_NEAR(Left(before) / 16384.0, c.left, 0.01) << c.where;
    EXPECT_NEAR(Right(before) / 16384.0, c.right, 0.01) << c.where;
  }
}

TEST_F(VoiceTest, AdjustingAVoice) {
  master_volume = 64;
  const int32_t voice = StartSampleVoice(0, 0x7FFF, -1, -1);
  S_AdjustVoice(voice, 0x4000, 0x2000);
  // With master 64, volume 0x4000 reaches the request as 0x2000 in each 16-bit half.
  EXPECT_EQ(KitGetRequest(driver_handle, voice)->volume, 0x20002000u);
  EXPECT_EQ(KitGetRequest(driver_handle, voice)->pan, 0xFFFF);
  S_AdjustVoice(-1, 0, 0);   // no voice: nothing
  S_SilenceAllVoices();
  // Silencing every voice ends this one too.
  EXPECT_EQ(S_VoiceActive(voice), 0);
}

}   // namespace
