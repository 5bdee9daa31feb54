#include "tools/sample_world/sample_world.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "kernel/game/game_flow.h"
#include "movie/movie_glue.h"
#include "tests/support/cutscene_kit.h"
#include "tests/support/pcx_writer.h"
#include "tests/support/sound_writer.h"
#include "tests/support/title_kit.h"
#include "tests/support/track_writer.h"
#include "tools/sample_world/sample_font.h"
#include "tools/sample_world/sample_install_source.h"
#include "tools/sample_world/sample_ring_items.h"
#include "tools/sample_world/sample_sound.h"
#include "tools/sample_world/sample_world_art.h"

namespace sample_world {

namespace {

constexpr int32_t kSampleRate = 11025;
constexpr int32_t kLastLevel = 15;
// The levels' text: the brightest gold of their palette over near black.
constexpr uint8_t kLevelInk = 223, kLevelShadow = 33;

}   // namespace

void WriteBytes(const std::string& root, const std::string& relative, const std::string& bytes) {
  const std::filesystem::path path = std::filesystem::path(root) / relative;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

namespace {

// 8-bit unsigned samples from a function of time in seconds.
template <class F>
std::vector<uint8_t> Synth(double seconds, F f) {
  std::vector<uint8_t> out(size_t(seconds * kSampleRate));
  for (size_t i = 0; i < out.size(); ++i) {
    const double v = std::clamp(f(double(i) / kSampleRate, uint32_t(i)), -1.0, 1.0);
    out[i] = uint8_t(128 + std::lround(v * 120));
  }
  return out;
}

// The sound effects: a footfall, a splash, a shot and a soft click.
enum Sample : int16_t { kStep, kSplash, kShot, kClick, kSampleCount };

std::vector<uint8_t> SampleImage(Sample s) {
  std::vector<uint8_t> data;
  switch (s) {
    case kStep:
      data = Synth(0.09, [](double t, uint32_t i) {
        return std::exp(-t * 60) * (0.7 * std::sin(2 * kPi * 90 * t) + 0.3 * Noise(i));
      });
      break;
    case kSplash:
      data = Synth(0.5, [](double t, uint32_t i) {
        return std::exp(-t * 7) * (0.6 * Noise(i) + 0.4 * Noise(i / 3)) * std::min(1.0, t * 80);
      });
      break;
    case kShot:
      data = Synth(0.25, [](double t, uint32_t i) {
        return std::exp(-t * 25) * (0.8 * Noise(i) + 0.2 * std::sin(2 * kPi * 60 * t));
      });
      break;
    default:
      data = Synth(0.08, [](double t, uint32_t) { return std::exp(-t * 50) * 0.5 * std::sin(2 * kPi * 1200 * t); });
      break;
  }
  return sound_writer::Wave(8, 1, kSampleRate, data);
}

// Every effect plays one of the samples: the footfalls, landings and
// thuds the step, the water's effects the splash, the guns' the shot, the
// rest (menus, pickups, objects) the click.
Sample SampleFor(int32_t effect) {
  switch (effect) {
    case 0:
    case 4:
    case 70:
      return kStep;
    case 33:
    case 34:
    case 35:
    case 36:
      return kSplash;
    case 8:
    case 44:
    case 45:
    case 104:
    case 150:
      return kShot;
    default:
      return kClick;
  }
}

void AddSounds(level_writer::LevelPlan& plan) {
  plan.sound.lookup.fill(-1);
  plan.sound.infos.clear();
  plan.sound.data.clear();
  plan.sound.offsets.clear();
  for (int16_t s = 0; s < kSampleCount; ++s) {
    plan.sound.offsets.push_back(int32_t(plan.sound.data.size()));
    const std::vector<uint8_t> image = SampleImage(Sample(s));
    plan.sound.data.insert(plan.sound.data.end(), image.begin(), image.end());
    const int16_t volume = s == kClick ? 12000 : 26000;
    const int16_t info[4] = {s, volume, 0, 0};
    for (int16_t w : info) {
      plan.sound.infos.push_back(uint8_t(uint16_t(w)));
      plan.sound.infos.push_back(uint8_t(uint16_t(w) >> 8));
    }
  }
  for (int32_t e = 0; e < 256; ++e) plan.sound.lookup[size_t(e)] = SampleFor(e);
}

// The pictures' colour of entry i of the sky (32..127), blue to amber.
std::array<double, 3> Sky(int32_t i) {
  const double t = (i - 32) / 95.0;
  return {30 + 200 * t, 40 + 120 * t, 110 - 40 * t};
}

// The pictures' ramps that the title level's models are shaded along:
// each step a colour of the sky at a share of its light.
struct PictureStep {
  int32_t entry, sky;
  double light;
};
constexpr PictureStep kPictureSteps[] = {
    {3, 32, 0.3},          {4, 32, 0.45},           {5, 32, 0.6},           {6, 32, 0.8},     {kPictureCover, 32, 1},
    {kPictureBlue, 40, 1}, {9, 32, 1.25},           {192, 110, 0.3},        {193, 110, 0.45}, {194, 110, 0.6},
    {195, 110, 0.8},       {kPictureAmber, 110, 1}, {kPictureSkin, 104, 1}, {198, 110, 1.3},
};

LightRamps PictureRamps() {
  enum : int16_t { kGold, kBlue, kAmber };
  LightRamps ramps;
  ramps.steps.resize(3);
  for (int32_t i = 1; i < 32; ++i) ramps.along[size_t(i)] = kGold;
  for (const PictureStep& s : kPictureSteps) ramps.along[size_t(s.entry)] = s.sky < 100 ? kBlue : kAmber;
  for (int32_t i = 1; i < 256; ++i)
    if (ramps.along[size_t(i)] >= 0) ramps.steps[size_t(ramps.along[size_t(i)])].push_back(uint8_t(i));
  return ramps;
}

}   // namespace

std::array<uint8_t, 768> PicturePalette() {
  std::array<uint8_t, 768> palette{};
  for (int32_t i = 0; i < 256; ++i) {
    double r, g, b;
    if (i < 32) {
      // The dark end of the gold ramp in three entries, to make room for
      // the blue ramp.
      const double t = (i < 3 ? 3 * i : i) / 31.0;
      r = 40 + 215 * t, g = 30 + 180 * t, b = 10 + 90 * t;
    } else if (i < 128) {
      const std::array<double, 3> sky = Sky(i);
      r = sky[0], g = sky[1], b = sky[2];
    } else if (i < 192) {
      const double t = (i - 128) / 63.0;
      r = 20 + 30 * t, g = 16 + 20 * t, b = 28 + 24 * t;
    } else {
      const double t = (i - 192) / 63.0;
      r = 120 + 135 * t, g = 90 + 120 * t, b = 20 + 60 * t;
    }
    palette[size_t(i * 3)] = uint8_t(r);
    palette[size_t(i * 3 + 1)] = uint8_t(g);
    palette[size_t(i * 3 + 2)] = uint8_t(b);
  }
  for (const PictureStep& s : kPictureSteps) {
    const std::array<double, 3> sky = Sky(s.sky);
    for (int32_t k = 0; k < 3; ++k)
      palette[size_t(s.entry * 3 + k)] = uint8_t(std::min(255.0, sky[size_t(k)] * s.light));
  }
  return palette;
}

namespace {

// A 640 x 480 picture: a dusk sky over a dark ridge, a ring of gold in it.
void WritePicture(const std::string& root, const std::string& name, int32_t ridge_seed) {
  pcx_writer::PcxPlan pcx = pcx_writer::Sized(640, 480);
  const std::array<uint8_t, 768> palette = PicturePalette();
  pcx.palette.assign(palette.begin(), palette.end());
  for (int32_t y = 0; y < 480; ++y) {
    for (int32_t x = 0; x < 640; ++x) {
      const double ridge = 330 + 40 * std::sin(x / 70.0 + ridge_seed) + 18 * std::sin(x / 23.0 + 2 * ridge_seed);
      const double dx = x - 320, dy = y - 200;
      const double d = std::sqrt(dx * dx + dy * dy);
      uint8_t c;
      if (y > ridge) {
        c = uint8_t(128 + std::clamp(int32_t((480 - y) / 3), 0, 63));
      } else if (d > 90 && d < 104) {
        c = uint8_t(192 + std::clamp(int32_t(63 - std::abs(d - 97) * 8), 0, 63));
      } else {
        c = uint8_t(32 + std::clamp(int32_t(y * 95 / 400), 0, 95));
      }
      pcx.pixels[size_t(y * 640 + x)] = c;
    }
  }
  pcx_writer::WriteFile(root, name, pcx);
}

// The title level of the title kit in the pictures' colours.
level_writer::LevelPlan TitleLevel() {
  level_writer::LevelPlan plan = title_kit::TitleLevel();
  ShapeRingItems(plan);
  const std::array<uint8_t, 768> palette = PicturePalette();
  for (size_t i = 0; i < palette.size(); ++i) plan.palette[i] = uint8_t(palette[i] >> 2);
  ShadeFromPalette(plan, PictureRamps());
  AddSounds(plan);   // the rings' sounds, and the installer's card test
  return plan;
}

// The title music: soft bell tones arpeggiating a round of four chords
// over a low drone, each time round in another figure, with a slow tune
// over it in every other round. The title plays its track once (music
// loops only in play), so it lasts as long as a player may look through
// the rings, and fades in and out. Mono at a low rate, in FLAC, it stays
// small.
std::string TitleMusic() {
  constexpr int32_t kRate = 8000;
  constexpr double kSeconds = 200, kNoteSeconds = 0.75, kFade = 8;
  constexpr int32_t kNotesPerChord = 8, kChords = 4;
  // The round: A minor, F, C and G major, each as root, third, fifth and
  // octave in semitones from the A at 220 Hz.
  constexpr int32_t kChordTones[kChords][4] = {{0, 3, 7, 12}, {-4, 0, 3, 8}, {3, 7, 10, 15}, {-2, 2, 5, 10}};
  // The figures the arpeggio walks the chord's tones in, one a round.
  constexpr int32_t kFigures[4][kNotesPerChord] = {
      {0, 1, 2, 3, 2, 1, 0, 1}, {0, 2, 1, 3, 1, 2, 0, 2}, {3, 2, 1, 0, 1, 2, 3, 2}, {0, 1, 2, 1, 3, 2, 1, 2}};
  // The tune's note over each chord: one of its tones, an octave up.
  constexpr int32_t kTune[kChords] = {2, 1, 3, 2};
  auto hz = [](double semitones) { return 220.0 * std::pow(2.0, semitones / 12.0); };
  const double fall = std::exp(-3.0 / kRate);
  const int32_t per_note = int32_t(kRate * kNoteSeconds);
  const int32_t notes = int32_t(kSeconds / kNoteSeconds);
  std::vector<int16_t> samples;
  samples.reserve(size_t(per_note) * size_t(notes));
  Bell ringing, dying;   // the bell struck last, and the one before it
  Oscillator tune, swell, drone;
  for (int32_t note = 0; note < notes; ++note) {
    const int32_t chord_count = note / kNotesPerChord, chord = chord_count % kChords, round = chord_count / kChords;
    const int32_t in_chord = note % kNotesPerChord;
    const int32_t* tones = kChordTones[chord];
    dying = ringing;
    ringing = Bell(hz(tones[kFigures[round % 4][in_chord]] - (round % 3 == 2 ? 12 : 0)), kRate);
    if (in_chord == 0) {
      tune = Oscillator(hz(tones[kTune[chord]] + 12), kRate);
      swell = Oscillator(0.5 / (kNotesPerChord * kNoteSeconds), kRate);   // half a wave a chord
    }
    // The drone on the chord's root, two octaves down, gliding to the next
    // chord's over the chord's last note.
    const double root = hz(tones[0] - 24), next_root = hz(kChordTones[(chord + 1) % kChords][0] - 24);
    const bool gliding = in_chord == kNotesPerChord - 1;
    if (!gliding) drone.Retune(root, kRate);
    for (int32_t k = 0; k < per_note; ++k) {
      const double t = double(samples.size()) / kRate;
      if (gliding) drone.Retune(root + (next_root - root) * k / per_note, kRate);
      double v = ringing.Next(fall) + dying.Next(fall) + 0.1 * drone.Next();
      // The tune: one long note a chord, swelling and dying away.
      const double rise = swell.Next(), sung = tune.Next();
      if (round % 2 == 1) v += 0.14 * rise * rise * sung;
      const double fade = std::min({1.0, t / 2, (kSeconds - t) / kFade});
      samples.push_back(int16_t(std::lround(std::clamp(v * fade, -1.0, 1.0) * 20000)));
    }
  }
  std::string flac = track_writer::EncodeFlac(kRate, 1, samples);
  if (flac.empty()) throw std::runtime_error("cannot encode the title music as FLAC");
  return flac;
}

}   // namespace

std::vector<uint8_t> LevelBytes(const level_writer::LevelPlan& plan) {
  level_writer::LevelPlan with_sound = plan;
  AddSounds(with_sound);
  level_writer::LevelLayout layout;
  std::vector<uint8_t> bytes = level_writer::WriteLevel(with_sound, &layout);
  // Section 2: the page count, then the pages; ours are painted.
  const std::vector<uint8_t> surfaces = TexturePage();
  const std::vector<uint8_t> font = FontPage(kLevelInk, kLevelShadow);
  const size_t first = layout.section_start[2] + 4;
  for (int32_t p = 0; p < with_sound.texture_pages; ++p) {
    const std::vector<uint8_t>& page = p == kFontPage ? font : surfaces;
    std::copy(page.begin(), page.end(), bytes.begin() + std::ptrdiff_t(first + size_t(p) * page.size()));
  }
  return bytes;
}

// The title level's bytes with the font on its one texture page: ink from
// the pictures' gold ramp, over a dark shadow.
std::vector<uint8_t> TitleLevelBytes() {
  level_writer::LevelLayout layout;
  std::vector<uint8_t> bytes = level_writer::WriteLevel(TitleLevel(), &layout);
  const std::vector<uint8_t> page = FontPage(kTitleFontInk, kTitleFontShadow);
  std::copy(page.begin(), page.end(), bytes.begin() + std::ptrdiff_t(layout.section_start[2] + 4));
  return bytes;
}

void WriteSampleWorld(const std::string& root) {
  level_writer::WriteLevelBytes(root, kLevelTitle, TitleLevelBytes());
  WritePicture(root, "data/ostrelpc.pcx", 1);
  WritePicture(root, "data/titleh.pcx", 4);
  level_writer::WriteLevelBytes(root, 0, LevelBytes(TrainingLevel()));
  // The game's order of levels is fixed, 1 to 15 with the cut-scenes
  // between, and the last level ends the game with the closing pictures
  // and the title. Level 1 stands for every level (2 and 3 carry the
  // title's demo), one cut-scene for every cut-scene, so that finishing a
  // level always finds the next.
  const std::vector<uint8_t> level_one = LevelBytes(LevelOne());
  for (int32_t level = 1; level <= kLastLevel; ++level) level_writer::WriteLevelBytes(root, level, level_one);
  for (int32_t level = kLastLevel + 1; level < kLevelTitle; ++level)
    level_writer::WriteLevelBytes(root, level, LevelBytes(CutScene(level)));
  int32_t seed = 7;
  for (const char* picture : {"data/end.pcx", "data/cred1.pcx", "data/cred2.pcx", "data/cred3.pcx"})
    WritePicture(root, picture, seed++);
  std::string movie = fmv_file_names[0];
  std::replace(movie.begin(), movie.end(), '\\', '/');
  WriteBytes(root, movie, OpeningMovie());
  WriteBytes(root, "data/track02.flac", TitleMusic());
  WriteBytes(root, "hmiset.cfg", sound_writer::Hmiset(0xE016, 0x220, 1, 5));
  WriteInstallSource(root);
}

}   // namespace sample_world
