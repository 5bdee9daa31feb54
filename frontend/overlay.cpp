// The in-game overlay: when the meters show, the ammunition counter and the
// pickup icons.
#include "frontend/overlay.h"

#include <cstdio>

#include "frontend/text.h"
#include "kernel/world/game_flow_state.h"
#include "kernel/world/items.h"
#include "kernel/world/object_types.h"
#include "kernel/world/player_record.h"
#include "kernel/world/savegame.h"
#include "render/geometry/view_window.h"
#include "render/insert.h"
#include "render/meters.h"
#include "render/screen.h"

int32_t health_bar_frames = 0;
int32_t health_shown = 0;
TextSlot* ammo_counter_text = nullptr;
PickupIcon pickup_icons[kPickupIconSlots] = {};
TextSlot* notice_text = nullptr;
int32_t notice_frames = 0;
int32_t pickup_icon_time = 0;
namespace {

constexpr int32_t kMaxHitPoints = 1000;
constexpr int32_t kHealthChangeFrames = 40;
constexpr int32_t kPickupIconFrames = 75;
constexpr int32_t kIconPauseFrames = 60;   // a longer gap (an inventory visit) draws nothing
constexpr int32_t kIconScale = 0x3000;
constexpr int32_t kIconShade = 4096;
constexpr int32_t kShotsPerShell = 6;

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Removes the counter's string and nulls the pointer, so the next ShowAmmoCounter adds a new
// string instead of changing a freed slot; with no counter it does nothing.
void remove_ammo_counter() {
  if (ammo_counter_text == nullptr) return;
  RemoveTextString(ammo_counter_text);
  ammo_counter_text = nullptr;
}

}   // namespace

// The two text pointers are dropped without calling RemoveTextString, so this leaves the text
// slots' own flags as they were. Every overlay colour is zeroed until InitOverlayColours fills it
// again.
void OverlayToProgramStart() {
  health_bar_frames = 0;
  health_shown = 0;
  ammo_counter_text = nullptr;
  notice_text = nullptr;
  notice_frames = 0;
  ClearPickupIcons();
  pickup_icon_time = 0;
  for (int16_t& c : overlay_colours) c = 0;
}

// The ammo counter is updated on every call because it removes its own string when
// inventory_request is not positive. The meters and icons are drawn only while it is positive.
// DrawTextStrings runs last, so it draws the counter and the notice set up above.
void DrawOverlay() {
  ShowAmmoCounter();
  if (inventory_request > 0) {
    ShowHealthMeter();
    ShowAirMeter();
    DrawPickupIcons();
  }
  DrawTextStrings();
}

void ShowHealthMeter() {
  if (player_item == nullptr) return;
  // Hit points are clamped to 0..1000 before comparing. For example, 1200 and 1100 both become
  // 1000 and do not count as a change.
  const int32_t hp = clamp(player_item->hit_points, 0, kMaxHitPoints);
  if (hp != health_shown) {
    health_shown = hp;
    health_bar_frames = kHealthChangeFrames;
  }
  // The countdown happens outside this file and can pass below zero, so it is pinned at 0 here.
  if (health_bar_frames < 0) health_bar_frames = 0;
  // The meter shows while the change window runs, at zero health, or while a gun is ready. hp / 10
  // turns 0..1000 into 0..100, so 455 is shown as 45.
  if (health_bar_frames > 0 || hp == 0 || player.hands == kHandsWeaponReady) S_DrawHealthMeter(hp / 10);
}

void ShowAirMeter() {
  // The air meter appears only underwater or at the surface.
  if (player.water_state != kUnderwater && player.water_state != kAtSurface) return;
  const int32_t air = clamp(player.air, 0, kMaxAir);
  // Air is shown as a whole percentage of kMaxAir, rounded down.
  S_DrawAirMeter(air * 100 / kMaxAir);
}

void ShowAmmoCounter() {
  if (player.hands != kHandsWeaponReady || inventory_request <= 0 || IsGameCompleted()) {
    remove_ammo_counter();
    return;
  }
  // The longest format is at least five digits plus " X" and the terminator, which fits easily in
  // 32 bytes.
  char text[32];
  switch (player.weapon) {
    case kWeaponMagnums:
      std::snprintf(text, sizeof text, "%5d B", int(player.magnum_ammo.shots));
      break;
    case kWeaponUzis:
      std::snprintf(text, sizeof text, "%5d C", int(player.uzi_ammo.shots));
      break;
    case kWeaponShotgun:
      // Shotgun ammo is stored in shots and shown in shells, so 13 shots shows as 2.
      std::snprintf(text, sizeof text, "%5d A", int(player.shotgun_ammo.shots / kShotsPerShell));
      break;
    default:   // the pistols have no counter
      remove_ammo_counter();
      return;
  }
  // The text is converted before it is stored, so the slot holds font glyph codes rather than
  // ASCII.
  ToGlyphString(text);
  if (ammo_counter_text != nullptr) {
    ChangeTextString(ammo_counter_text, text);
  } else {
    // With right alignment the x of -17 is measured from the screen's right edge, since
    // DrawTextString adds screen width minus text width.
    ammo_counter_text = AddTextString(-17, 22, 0, text);
    AlignTextRight(ammo_counter_text, 1);
  }
}

void ShowNotice(const char* text) {
  if (notice_text != nullptr) {
    ChangeTextString(notice_text, text);
  } else {
    // With bottom alignment the y of -16 places the notice 16 pixels above the bottom edge.
    notice_text = AddTextString(0, -16, 0, text);
    if (notice_text == nullptr) return;   // every slot taken: nowhere to show it
    AlignTextBottom(notice_text, 1);
    CentreTextH(notice_text, 1);
  }
  // Calling again while a notice is showing replaces its text and restarts the full count.
  notice_frames = kNoticeFrames;
}

void CountDownNotice() {
  if (notice_text == nullptr) return;
  // The count is decremented before the test, so a count of 90 removes the notice on the 90th
  // call.
  if (--notice_frames <= 0) RemoveNotice();
}

void RemoveNotice() {
  // The pointer and the count are cleared even when no notice exists, so repeated calls have no
  // further effect.
  if (notice_text != nullptr) RemoveTextString(notice_text);
  notice_text = nullptr;
  notice_frames = 0;
}

void ToGlyphString(char* text) {
  for (char* p = text; *p != 0; ++p) {
    // Spaces stay as code 32, which the text drawer turns into word spacing rather than a glyph.
    if (*p == ' ') continue;
    *p = char(*p >= 'A' ? *p - 53 : *p - 47);
  }
}

void AddPickupIcon(int16_t object) {
  // An object type outside the table is ignored.
  if (object < 0 || object >= kObjectTypeCount) return;
  for (PickupIcon& icon : pickup_icons) {
    // A slot with frames above zero is busy. The new icon takes the first free slot, and when all
    // three are busy the pickup gets no icon.
    if (icon.frames > 0) continue;
    icon.frames = kPickupIconFrames;
    icon.sprite = object_types[object].first_mesh;
    return;
  }
}

void DrawPickupIcons() {
  const int32_t now = GetGameTimer();
  // The time is stored before the early return, so a skipped draw does not make the next one see a
  // long gap. After an inventory visit, the icons resume with the frames they had left.
  const int32_t elapsed = now - pickup_icon_time;
  pickup_icon_time = now;
  // An elapsed time of zero or less, or of 60 or more, draws nothing and counts nothing down.
  if (elapsed <= 0 || elapsed >= kIconPauseFrames) return;
  // The first slot sits one tenth of the width in from the right and bottom, and each later slot
  // sits 4/3 of that unit further left. At width 640 the x values are 576, 491 and 406.
  const int32_t unit = window_width / 10;
  int32_t x = window_width - unit;
  const int32_t y = window_height - unit;
  const int32_t step = unit * 4 / 3;
  for (PickupIcon& icon : pickup_icons) {
    // Frames drop by the elapsed game ticks and can go below zero, which the else branch resets to
    // 0.
    icon.frames = int16_t(icon.frames - elapsed);
    if (icon.frames > 0) InsertUniformScaledSprite(x, y, kIconScale, icon.sprite, kIconShade);
    else icon.frames = 0;
    // x advances for empty slots too, so each slot keeps a fixed place on screen.
    x -= step;
  }
}

void ClearPickupIcons() {
  for (PickupIcon& icon : pickup_icons) icon.frames = 0;
}

// Palette entries not listed here keep their current values.
void InitOverlayColours() {
  static const struct {
    int32_t entry, r, g, b;
  } kColours[] = {{0, 0, 0, 0},      {1, 64, 64, 64},  {2, 255, 255, 255}, {3, 255, 0, 0},
                  {4, 255, 128, 0},  {5, 255, 255, 0}, {12, 0, 128, 0},    {13, 0, 255, 0},
                  {14, 0, 255, 255}, {15, 0, 0, 255},  {16, 255, 0, 255}};
  for (const auto& c : kColours) overlay_colours[c.entry] = int16_t(S_FindNearestColour(c.r, c.g, c.b));
}
