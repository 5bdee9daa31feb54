// A writer-made title level for the front end: the small level with the
// text font (object 190, one sprite per glyph sized as the glyph) and the
// models of the ring items (passport closed and open, compass, the option
// items, the home item and a few pickups' inventory forms); the pictures of
// the start-up; and a scripted key player that presses keys frame by frame.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/level_writer.h"

namespace title_kit {

// A ring item's model: its object, meshes and key frames (as many as the
// item's frame count).
struct RingModel {
  int32_t object;
  int16_t meshes, frames;
};

// The small level with the font and the ring item models.
level_writer::LevelPlan TitleLevel();
// The text font (object 190): one sprite per glyph, sized as the glyph, in
// 16 x 16 cells row by row on texture page `page` (glyph g at column g % 16,
// row g / 16).
void AddFont(level_writer::LevelPlan& plan, uint16_t page);
// Writes the title level (20), `levels` as small levels with the same
// models, and the logo and title pictures below `root`.
void WriteTitleData(const std::string& root, const std::vector<int32_t>& levels = {1});

// Scan codes of the keys the menus answer to.
constexpr uint8_t kKeyEnter = 28, kKeyEsc = 1, kKeyUp = 200, kKeyDown = 208, kKeyLeft = 203, kKeyRight = 205;

// One step of a key script: hold `key` (0: none) for `hold` frames, then
// wait `wait` frames with every key up. `at_end` runs when the step ends.
struct KeyStep {
  uint8_t key = 0;
  int32_t hold = 1;
  int32_t wait = 24;
  std::function<void()> at_end = nullptr;
};

// Plays a list of steps, one frame per call of Advance (made from inside the
// frame present), into the key table of key_block.
class KeyScript {
 public:
  explicit KeyScript(std::vector<KeyStep> steps) : steps_(std::move(steps)) {}
  // One presented frame: presses, holds or releases the step's key.
  void Advance();
  bool Done() const { return step_ >= steps_.size(); }
  // The program may end inside the last step.
  bool AtLastStep() const { return step_ + 1 >= steps_.size(); }
  int32_t Frames() const { return frames_; }

 private:
  std::vector<KeyStep> steps_;
  size_t step_ = 0;
  int32_t in_step_ = 0;
  int32_t frames_ = 0;
};

// Key scripts for successive openings of the inventory: script n plays while
// the inventory is open for the n-th time (an opening is seen by a present
// with inventory_open set after one without). Call Advance from the present.
class MenuScripts {
 public:
  explicit MenuScripts(std::vector<std::vector<KeyStep>> per_opening);
  void Advance();
  int32_t Openings() const { return openings_; }
  // inventory_mode at each opening.
  const std::vector<int32_t>& Modes() const { return modes_; }

 private:
  std::vector<KeyScript> scripts_;
  int32_t openings_ = 0;
  bool was_open_ = false;
  std::vector<int32_t> modes_;
};

// Runs `play` (logic frames that open the inventory, say) with `steps`
// played into a fresh key table while the inventory is open for the first
// time, on the start-up display; returns inventory_mode at each opening.
std::vector<int32_t> PlayWithMenuKeys(std::vector<KeyStep> steps, const std::function<void()>& play);

// The program's start-up display and its 60 Hz tick, which the frame present
// shows through and paces its frames by, for a test that plays the menus
// inside a level without running the program.
void StartMenuDisplay();

// Steps that pick the passport from the options ring (in front on opening)
// and leave through its exit page, with no savegame on disk.
std::vector<KeyStep> ExitThroughPassport();
// The same from the main ring of a level: down to the options ring first.
std::vector<KeyStep> ExitThroughPassportFromMainRing();

// From the main ring of a level: down to the options ring and into the
// passport, then `more`.
std::vector<KeyStep> PassportFromMainRing(std::vector<KeyStep> more);
// A savegame of `level` in `slot`, the newest on disk, and the slot scan of
// the program start that makes it the list's selected line.
void WriteNewestSave(int32_t slot, int32_t level);

// The screen as the level palette shows it: its hash and a PNG of it.
uint64_t ScreenHash();
std::string SaveScreenPng(const std::string& name);

}   // namespace title_kit
