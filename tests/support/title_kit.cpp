/*
 * Drives the front-end menus in tests. KeyScript turns steps into key table writes, one frame per
 * Advance, and MenuScripts plays one script per inventory opening. PlayWithMenuKeys hooks them to
 * the headless frame present, so keys change only as frames are shown. Other helpers build step
 * lists, write a savegame, and hash or save the game surface.
 */
#include "tests/support/title_kit.h"

#include <gtest/gtest.h>

#include "frontend/inventory.h"
#include "frontend/text.h"
#include "kernel/game/game_flow.h"
#include "kernel/game/program_start.h"
#include "kernel/world/savegame.h"
#include "kernel/world/system.h"
#include "platform/host/headless/headless.h"
#include "platform/palette.h"
#include "platform/platform.h"
#include "render/display.h"
#include "tests/support/png_writer.h"

namespace title_kit {

void KeyScript::Advance() {
  ++frames_;
  // frames_ counts every call, even with no key table or after the last step.
  if (key_block == nullptr || Done()) return;
  const KeyStep& s = steps_[step_];
  if (s.key != 0) key_block->keys[s.key] = in_step_ < s.hold ? 1 : 0;
  // A step lasts hold + wait calls: {Enter, 1, 40} presses on the first call and is up for the
  // next 40; on the 41st the key is cleared, at_end runs and the next step starts.
  if (++in_step_ >= s.hold + s.wait) {
    if (s.key != 0) key_block->keys[s.key] = 0;
    if (s.at_end) s.at_end();
    ++step_;
    in_step_ = 0;
  }
}

MenuScripts::MenuScripts(std::vector<std::vector<KeyStep>> per_opening) {
  for (auto& steps : per_opening) scripts_.emplace_back(std::move(steps));
}

void MenuScripts::Advance() {
  const bool open = inventory_open != 0;
  if (open && !was_open_) {
    ++openings_;
    modes_.push_back(inventory_mode);
  }
  was_open_ = open;
  // Only the script for the current opening plays, and only while open; openings past the last
  // script get no keys.
  if (open && openings_ >= 1 && size_t(openings_) <= scripts_.size()) scripts_[size_t(openings_ - 1)].Advance();
}

std::vector<int32_t> PlayWithMenuKeys(std::vector<KeyStep> steps, const std::function<void()>& play) {
  static KeyboardBlock keys;
  keys = KeyboardBlock{};
  key_block = &keys;
  // Static so the capture-less present callback can reach the local scripts; the callback is
  // removed before scripts goes out of scope.
  static MenuScripts* menus;
  MenuScripts scripts({std::move(steps)});
  menus = &scripts;
  HeadlessOnPresent([] { menus->Advance(); });
  StartMenuDisplay();
  play();
  HeadlessOnPresent(nullptr);
  key_block = nullptr;
  return scripts.Modes();
}

void StartMenuDisplay() {
  S_SetupSystem();
  S_ApplyViewWindow();
}

std::vector<KeyStep> ExitThroughPassport() {
  return {KeyStep{0, 1, 20}, KeyStep{kKeyEnter, 1, 40}, KeyStep{kKeyRight, 1, 20}, KeyStep{kKeyEnter, 1, 200}};
}

std::vector<KeyStep> ExitThroughPassportFromMainRing() {
  std::vector<KeyStep> steps = {KeyStep{0, 1, 20}, KeyStep{kKeyDown, 1, 30}};
  for (const KeyStep& s : ExitThroughPassport()) steps.push_back(s);
  return steps;
}

std::vector<KeyStep> PassportFromMainRing(std::vector<KeyStep> more) {
  std::vector<KeyStep> steps = {KeyStep{0, 1, 20}, KeyStep{kKeyDown, 1, 30}, KeyStep{kKeyEnter, 1, 40}};
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

void WriteNewestSave(int32_t slot, int32_t level) {
  save_record.level_number = int16_t(level);
  save_counter = 1;
  // ASSERT_EQ returns from this function on failure, so the scan is skipped.
  ASSERT_EQ(S_WriteSaveSlot(&save_record, kSaveRecordSize, slot), 1);
  save_counter = 0;   // as at program start: the scan finds the newest
  S_ScanSaveSlots(&save_record, kSaveRecordSize);
}

uint64_t ScreenHash() {
  uint64_t h = 1469598103934665603ull;
  const size_t n = size_t(game_surface.width) * size_t(game_surface.height);
  // Same 64-bit FNV-1a as FrameHash; a null buffer leaves the start value.
  for (size_t i = 0; i < n && game_surface.buffer != nullptr; ++i) {
    h ^= game_surface.buffer[i];
    h *= 1099511628211ull;
  }
  return h;
}

std::string SaveScreenPng(const std::string& name) {
  uint8_t palette[768];
  // Each level palette byte is multiplied by four: 63 becomes 252.
  for (int32_t i = 0; i < 768; ++i) palette[i] = uint8_t(level_palette[i] * 4);
  const std::string path = ::testing::TempDir() + name + ".png";
  if (game_surface.buffer != nullptr)
    WritePalettePng(path, game_surface.buffer, game_surface.width, game_surface.height, palette);
  return path;
}

}   // namespace title_kit
