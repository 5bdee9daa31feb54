/*
 * Exercises the effect layer that turns game sound requests into mixer voices. Effects are first
 * given sample infos through sample_lookup, and mn_reset_sound_effects must then run before
 * anything plays. mn_play_effect puts a request into sound_slots and starts or adjusts a voice.
 * mn_refresh_slots then re-derives each slot's volume from its source's pose, or stops the slot.
 * Loops sit from slot 0 upwards and one-shots from the last slot downwards, and both are checked
 * through the kit's request for the voice. The fixture supplies the sound card, two 8-bit samples,
 * its own sample infos and a two-room level through global pointers.
 */
#include <string>
#include <vector>

#include "kernel/game/game_flow.h"
#include "kernel/world/camera.h"
#include "kernel/world/items.h"
#include "kernel/world/level.h"
#include "kernel/world/sound_effects.h"
#include "objects/player.h"
#include "platform/host/headless/headless.h"
#include "platform/machine/sound_kit.h"
#include "platform/sound.h"
#include "tests/support/machine_fixture.h"
#include "tests/support/sound_writer.h"

namespace {

using namespace sound_writer;

class SoundEffectsTest : public MachineTest {
 protected:
  // long.wav lasts four seconds at 11025 Hz, while blip.wav is 20 frames long (under 2 ms), so a
  // voice playing it is free again well within a tenth of a second.
  void SetUp() override {
    MachineTest::SetUp();
    dir_.Write("hmiset.cfg", Hmiset(0xe016, 0x220, 1, 5));
    ASSERT_EQ(StartSoundDevice(5), 1);
    dir_.Write("long.wav", AsString(Wave(8, 1, 11025, Constant8(200, 11025 * 4))));
    dir_.Write("blip.wav", AsString(Wave(8, 1, 11025, Constant8(200, 20))));
    std::vector<const void*> list = {"long.wav", "blip.wav"};
    LoadSampleSet(list.data(), int32_t(list.size()));
    ASSERT_EQ(sample_table_count, 2);
    sample_infos = infos_;
    sample_info_count = 0;
    saved_master_volume = master_volume = 64;   // voices carry the slot volume unscaled
    rooms = rooms_;
    room_count = 2;
    // Room 0 stays dry and room 1 is under water. The water test relies on this.
    rooms_[1].flags = kRoomWater;
  }
  // The globals pointed into this fixture's arrays, so they are cleared before those arrays go
  // away.
  void TearDown() override {
    rooms = nullptr;
    room_count = 0;
    sample_infos = nullptr;
    MachineTest::TearDown();
  }
  // Gives `effect` a sample info of its own.
  void Define(int32_t effect, int16_t volume, uint16_t flags, int16_t chance = 0, int16_t first = 0) {
    // Fills the next entry of infos_ in order (16 at most) with the sample index `first`, the
    // volume and the chance, and points the effect's lookup at it.
    infos_[sample_info_count] = SampleInfo{first, volume, chance, uint16_t(flags | 0x4)};
    sample_lookup[effect] = int16_t(sample_info_count++);
  }
  // Reads the low 16 bits of the volume the kit holds for the voice. When the kit has no request
  // for the voice, it returns all ones, which no case expects.
  static uint32_t VoiceVolume(int32_t voice) {
    const KitSampleRequest* r = KitGetRequest(driver_handle, voice);
    return r ? r->volume & 0xffff : 0xffffffffu;
  }
  static Pose At(int32_t x, int32_t y, int32_t z) {
    Pose p;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
  }
  // One game frame in the order the loops need. Ambients expire first, then each source asks, then
  // the refresh keeps the loops that were asked for and stops the rest.
  static void Frame(const std::vector<const Pose*>& sources, int32_t effect) {
    mn_expire_ambients();
    for (const Pose* p : sources) mn_play_effect(effect, p, 2);
    mn_refresh_slots();
  }
  SampleInfo infos_[16]{};
  Room rooms_[2]{};
};

// Volume falls by 4 for each unit of distance along an axis: 500 - 4 x 100 = 100, and at 125 units
// nothing is left. A looped effect is still played at 8192 units, but not at 8193 on y or z.
TEST_F(SoundEffectsTest, DistanceSetsTheVolumeAndTheHearingBoxEndsAt8192) {
  Define(1, 500, kSampleModeOnce);
  Define(2, 32767, kSampleModeLooped);
  mn_reset_sound_effects();
  struct Case {
    int32_t effect;
    Pose where;
    int32_t played;
    int16_t volume;   // of the slot that took it
  } cases[] = {
      {1, At(100, 0, 0), 1, 100},                              // 500 - 4 x 100
      {1, At(0, 0, -100), 1, 100}, {1, At(0, 0, 125), 0, 0},   // nothing left to hear
      {2, At(8192, 0, 0), 1, 0},                               // looped: still heard at the edge of the box
      {2, At(0, -8193, 0), 0, 0},  {2, At(0, 0, 8193), 0, 0},
  };
  for (const Case& c : cases) {
    // Each case begins with every slot cut and wiped, so the one-shot lands in the last slot
    // again.
    for (SoundEffectSlot& s : sound_slots) {
      S_CutVoice(s.handle);
      mn_wipe_slot(&s);
    }
    EXPECT_EQ(mn_play_effect(c.effect, &c.where, 2), c.played) << c.where.x << "," << c.where.y << "," << c.where.z;
    if (c.effect == 1 && c.played) {
      const SoundEffectSlot& s = sound_slots[kSoundSlotCount - 1];
      EXPECT_EQ(s.volume, c.volume);
      ASSERT_GE(s.handle, 0);
      EXPECT_EQ(VoiceVolume(s.handle), uint32_t(c.volume));
    }
  }
}

// Both effects start 100 units away at 5000 - 400 = 4600. At 1000 units, the Once slot keeps 4600
// and its voice. The Restart slot starts again at 5000 - 4000 = 1000.
TEST_F(SoundEffectsTest, OnceKeepsTheSoundOfItsSourceAndRestartStartsItAgain) {
  Define(1, 5000, kSampleModeOnce);
  Define(2, 5000, kSampleModeRestart);
  mn_reset_sound_effects();
  Pose source = At(100, 0, 0);
  for (int32_t effect : {1, 2}) {
    ASSERT_EQ(mn_play_effect(effect, &source, 2), 1);
  }
  // These copies are taken before the repeat requests, so the comparisons below see the slots as
  // they first were.
  const SoundEffectSlot once = sound_slots[kSoundSlotCount - 1];
  const SoundEffectSlot restart = sound_slots[kSoundSlotCount - 2];
  ASSERT_EQ(once.effect, 1);
  ASSERT_EQ(restart.effect, 2);
  // The same source asks again from further away before any refresh.
  source.x = 1000;
  EXPECT_EQ(mn_play_effect(1, &source, 2), 1);
  EXPECT_EQ(mn_play_effect(2, &source, 2), 1);
  EXPECT_EQ(sound_slots[kSoundSlotCount - 1].volume, 5000 - 400);   // kept as it was
  EXPECT_EQ(sound_slots[kSoundSlotCount - 1].handle, once.handle);
  EXPECT_EQ(sound_slots[kSoundSlotCount - 1].flags, kSlotPlaying);
  EXPECT_EQ(sound_slots[kSoundSlotCount - 2].volume, 5000 - 4000);   // started again with the new values
  EXPECT_EQ(VoiceVolume(sound_slots[kSoundSlotCount - 2].handle), 1000u);
  EXPECT_EQ(sound_slots[kSoundSlotCount - 3].flags, 0);   // no third slot was taken
  // Another source gets a slot of its own.
  const Pose other = At(0, 0, 0);
  EXPECT_EQ(mn_play_effect(1, &other, 2), 1);
  EXPECT_EQ(sound_slots[kSoundSlotCount - 3].effect, 1);
}

// One looped slot serves every source of the effect and takes its volume from the nearest one. The
// near source gives 8000 - 4 x 250 = 7000 and the far one 8000 - 4 x 1000 = 4000. The voice is
// kept while any source asks, and stopped on a frame in which none does.
TEST_F(SoundEffectsTest, TheNearestSourceKeepsALoopedSoundAndItStopsWhenNobodyAsks) {
  Define(4, 8000, kSampleModeLooped);
  mn_reset_sound_effects();
  ASSERT_EQ(ambient_effect_count, 1);
  const Pose near = At(250, 0, 0), far = At(0, 0, 1000);
  Frame({&near, &far}, 4);
  const int32_t voice = sound_slots[0].handle;
  ASSERT_GE(voice, 0);
  EXPECT_EQ(sound_slots[0].volume, 7000);
  EXPECT_EQ(VoiceVolume(voice), 7000u);
  Frame({&far, &near}, 4);   // the order of the requests does not matter
  EXPECT_EQ(VoiceVolume(voice), 7000u);
  EXPECT_EQ(voices_adjusted, 1);
  Frame({&far}, 4);
  EXPECT_EQ(sound_slots[0].handle, voice);
  EXPECT_EQ(sound_slots[0].volume, 4000);
  EXPECT_EQ(VoiceVolume(voice), 4000u);
  Frame({}, 4);
  EXPECT_EQ(sound_slots[0].flags, 0);
  EXPECT_EQ(sound_slots[0].handle, -1);
  EXPECT_FALSE(S_VoiceActive(voice));
}

// The slot holds a pointer to its source's pose, so moving the source changes the refreshed
// volume: 5000 - 4 x 1000 = 1000. Moving it past 8192 frees the slot and stops the voice.
TEST_F(SoundEffectsTest, AOneShotFollowsItsSourceUntilItIsOutOfHearing) {
  Define(1, 5000, kSampleModeOnce);
  mn_reset_sound_effects();
  Pose source = At(0, 100, 0);
  ASSERT_EQ(mn_play_effect(1, &source, 2), 1);
  const SoundEffectSlot& s = sound_slots[kSoundSlotCount - 1];
  const int32_t voice = s.handle;
  source.y = 1000;
  mn_refresh_slots();
  EXPECT_EQ(VoiceVolume(voice), 1000u);
  source.y = 9000;
  mn_refresh_slots();
  EXPECT_EQ(s.flags, 0);
  EXPECT_FALSE(S_VoiceActive(voice));
}

// Effect 1 plays the blip, so after 0.1 s the kit can give voice 0 to effect 2. The first slot's
// handle then becomes -1, which means silencing effect 1 cannot stop the sound that now owns voice
// 0.
TEST_F(SoundEffectsTest, VoiceZeroIsARealVoiceAndAReusedVoiceBelongsToItsNewSlotOnly) {
  Define(1, 5000, kSampleModeOnce, 0, 1);   // the short sample
  Define(2, 5000, kSampleModeOnce, 0, 0);   // the long one
  mn_reset_sound_effects();
  ASSERT_EQ(mn_play_effect(1, nullptr, 2), 1);
  SoundEffectSlot& first = sound_slots[kSoundSlotCount - 1];
  ASSERT_EQ(first.handle, 0);
  // A null source marks the slot as not positional.
  EXPECT_EQ(first.flags, kSlotPlaying | kSlotNotPositional);
  mn_refresh_slots();
  EXPECT_EQ(first.flags, kSlotPlaying | kSlotNotPositional);   // still sounding on voice 0
  HeadlessAdvance(kSecondNs / 10);                             // the blip ends; voice 0 is free
  ASSERT_EQ(mn_play_effect(2, nullptr, 2), 1);
  SoundEffectSlot& second = sound_slots[kSoundSlotCount - 2];
  ASSERT_EQ(second.handle, 0);
  EXPECT_EQ(first.handle, -1);   // the finished sound lets go of the reused voice
  mn_silence_effect(1, nullptr);
  mn_refresh_slots();
  EXPECT_EQ(first.flags, 0);
  EXPECT_TRUE(S_VoiceActive(0));   // the long sound plays on
  EXPECT_EQ(second.flags, kSlotPlaying | kSlotNotPositional);
  mn_silence_effect(2, nullptr);
  EXPECT_FALSE(S_VoiceActive(0));
  EXPECT_EQ(second.flags, 0);
}

// An effect of -1 covers every effect of one source, and a null source covers every source.
// mn_halt_ambients stops only the looped slot at slot 0 and leaves the one-shot playing. The
// playing count also requires the voice to be active, so a slot whose voice was cut does not
// count.
TEST_F(SoundEffectsTest, SilencingStopsBySourceOrByEffectAndHaltingStopsOnlyTheLoops) {
  Define(1, 5000, kSampleModeOnce);
  Define(2, 5000, kSampleModeOnce);
  Define(3, 5000, kSampleModeLooped);
  mn_reset_sound_effects();
  const Pose a = At(10, 0, 0), b = At(20, 0, 0);
  auto playing = [](int32_t effect, const Pose* owner) {
    int32_t n = 0;
    for (const SoundEffectSlot& s : sound_slots)
      n += (s.flags & kSlotPlaying) && s.effect == effect && s.owner == owner && S_VoiceActive(s.handle);
    return n;
  };
  auto start_all = [&] {
    for (const Pose* p : {&a, &b})
      for (int32_t effect : {1, 2}) ASSERT_EQ(mn_play_effect(effect, p, 2), 1);
    ASSERT_EQ(mn_play_effect(3, &a, 2), 1);
  };
  start_all();
  mn_silence_effect(1, &a);   // one effect of one source
  EXPECT_EQ(playing(1, &a), 0);
  EXPECT_EQ(playing(2, &a), 1);
  EXPECT_EQ(playing(1, &b), 1);
  mn_silence_effect(-1, &b);   // everything of one source
  EXPECT_EQ(playing(1, &b) + playing(2, &b), 0);
  EXPECT_EQ(playing(2, &a), 1);
  mn_silence_effect(2, nullptr);   // one effect from every source
  EXPECT_EQ(playing(2, &a), 0);
  EXPECT_EQ(playing(3, &a), 1);
  mn_play_effect(1, &b, 2);
  mn_halt_ambients();
  EXPECT_EQ(playing(3, &a), 0);
  EXPECT_EQ(sound_slots[0].flags, 0);
  EXPECT_EQ(playing(1, &b), 1);
}

// The water argument 0 plays only when the camera's room is dry, 1 only when it is under water,
// and 2 in either case. Room 7 is at or beyond room_count, so it counts as dry.
TEST_F(SoundEffectsTest, WaterConditionFollowsTheCameraRoom) {
  Define(1, 5000, kSampleModeOnce);
  mn_reset_sound_effects();
  struct Case {
    int16_t room;
    int32_t water;
    int32_t played;
  } cases[] = {{0, 0, 1}, {0, 1, 0}, {0, 2, 1}, {1, 0, 0}, {1, 1, 1}, {1, 2, 1}, {7, 0, 1}, {7, 1, 0}};
  for (const Case& c : cases) {
    for (SoundEffectSlot& s : sound_slots) mn_wipe_slot(&s);
    camera_state.pos.room = c.room;   // room 7 lies outside the level: dry
    EXPECT_EQ(mn_play_effect(1, nullptr, c.water), c.played) << c.room << " " << c.water;
  }
}

// kSampleModeNever returns 1 but takes no slot. Every other case returns 0: a lookup past
// sample_info_count, an effect that was never defined, or an effect number outside the table.
TEST_F(SoundEffectsTest, EffectsWithoutUsableSampleInfoAreNotPlayed) {
  Define(1, 5000, kSampleModeNever);
  sample_lookup[2] = 9;   // beyond the level's sample infos
  mn_reset_sound_effects();
  EXPECT_EQ(mn_play_effect(1, nullptr, 2), 1);   // kept silent on purpose
  for (int32_t effect : {2, 3, -1, 256, 100000}) EXPECT_EQ(mn_play_effect(effect, nullptr, 2), 0) << effect;
  for (const SoundEffectSlot& s : sound_slots) EXPECT_EQ(s.flags, 0);
}

// The listener's yaws add up to 0x1000 + 0x800 + 0x800 = 0x2000. A source on +x expects 0x4000
// less that sum, and kSampleNoPan leaves the pan at 0.
TEST_F(SoundEffectsTest, PanIsTheSourceAngleFromThePlayerView) {
  Define(1, 30000, kSampleModeOnce);
  Define(2, 30000, kSampleModeOnce | kSampleNoPan);
  mn_reset_sound_effects();
  Item listener{};
  player_item = &listener;
  listener.pose.yaw = 0x1000;
  player.torso_yaw = 0x800;
  player.head_yaw = 0x800;
  const Pose right = At(1000, 0, 0);   // a quarter turn from straight ahead
  ASSERT_EQ(mn_play_effect(1, &right, 2), 1);
  EXPECT_EQ(uint16_t(sound_slots[kSoundSlotCount - 1].pan), 0x4000 - 0x2000);
  ASSERT_EQ(mn_play_effect(2, &right, 2), 1);
  EXPECT_EQ(sound_slots[kSoundSlotCount - 2].pan, 0);
  // Cleared because player_item points at a local that ends with this test.
  player_item = nullptr;
}

// Eight looped effects fit, and ambient_effects lists them in ascending order, 13 to 20, even
// though they were defined from 20 down. A ninth loop, or a negative volume, ends the program with
// a HeadlessExit carrying the message.
TEST_F(SoundEffectsTest, ALevelHoldsEightLoopedEffectsAndABadTableEndsTheProgram) {
  for (int32_t e = 0; e < 8; ++e) Define(20 - e, 100, kSampleModeLooped);
  mn_reset_sound_effects();
  ASSERT_EQ(ambient_effect_count, 8);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(ambient_effects[i], 13 + i);

  struct Case {
    int16_t volume;
    uint16_t mode;
    const char* message;
  } cases[] = {
      {100, kSampleModeLooped, "Ran out of ambient fx slots in mn_reset_sound_effects()"},
      {-5, kSampleModeOnce, "sample info for effect 30 has incorrect volume(-5)"},
  };
  for (const Case& c : cases) {
    // The sample infos and every lookup are reset, so each case builds its table from nothing.
    sample_info_count = 0;
    for (int16_t& v : sample_lookup) v = -1;
    for (int32_t e = 0; e < 8; ++e) Define(20 - e, 100, kSampleModeLooped);
    Define(30, c.volume, c.mode);
    try {
      mn_reset_sound_effects();
      ADD_FAILURE() << c.message;
    } catch (const HeadlessExit& e) {
      EXPECT_NE(e.error_text.find(c.message), std::string::npos) << e.error_text;
    }
  }
}

// The sound page value 97 (5 x 6 + 3 + 64) gives a master volume of 33, which is also saved, and
// mn_reset_sound_effects restores 33 over the 2 set by hand. After mn_begin_fade, each refresh
// samples the volume: it reads 1 once, then 0.
TEST_F(SoundEffectsTest, MasterVolumeComesFromTheSoundPageAndFadesOnTheRefresh) {
  mn_set_master_volume(5 * 6 + 3 + 64);
  EXPECT_EQ(master_volume, 33);
  EXPECT_EQ(saved_master_volume, 33);
  master_volume = 2;
  mn_reset_sound_effects();
  EXPECT_EQ(master_volume, 33);
  mn_set_master_volume(1);
  mn_set_fade_interval(2);
  mn_begin_fade();
  int32_t seen[5];
  for (int32_t& v : seen) {
    mn_refresh_slots();
    v = master_volume;
  }
  EXPECT_EQ(std::vector<int32_t>(seen, seen + 5), (std::vector<int32_t>{1, 0, 0, 0, 0}));
}

}   // namespace
