// How the SDL host fits the game's picture into its window: the old monitor
// showed every mode at 4:3, so the picture keeps 4:3 at any window size, as
// large as fits, centred, with black bars (letterbox or pillarbox) around it.
// Every row and column of the picture has the same weight there: it is
// enlarged by whole multiples first and smoothed the rest of the way.
// And the full-screen key: Alt+Enter switches between window and full screen
// and is the host's own, so the game never sees that Enter.
// Both are plain functions of their inputs, testable without a window.
#pragma once
#include <cstdint>

struct FitRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const FitRect&) const = default;
};

// The largest 4:3 rectangle centred in a drawable area of width x height
// pixels (an empty rectangle when the area is empty).
FitRect FitFourByThree(int width, int height);

// How a picture of picture_w x picture_h pixels reaches the 4:3 rectangle
// of a drawable area. Shown row for row by nearest neighbour at a size that
// is no whole multiple of the picture, some rows would get one screen row
// and others two: lines alternately lit and dark (a movie at double size)
// would beat into bands. So each axis is first enlarged by the largest whole
// multiple that fits the rectangle (at least 1), every pixel repeated, and
// that picture is then smoothed (bilinear) to the rectangle, a step of less
// than one more multiple, which spreads every row alike. Each axis has its
// own multiple: a 320 x 200 picture is shown at 4:3, its pixels not square.
struct PictureScale {
  int multiple_x = 0, multiple_y = 0;   // the whole multiples
  int enlarged_w = 0, enlarged_h = 0;   // the picture at those multiples
  FitRect fit;                          // where it is drawn, smoothed
  bool operator==(const PictureScale&) const = default;
};
// All zero when the picture or the area is empty.
PictureScale ScalePicture(int picture_w, int picture_h, int width, int height);

// The window's size at start: 960 x 720 (the 640 x 480 picture half as
// large again) where the desktop's usable area holds it, else the largest
// 4:3 size that fits inside it, so that no part of the picture starts off
// screen (the menus' captions stand on its bottom rows). An unknown area
// (0 or less) keeps 960 x 720.
FitRect StartWindowSize(int usable_width, int usable_height);

enum class HostKeyAction {
  kPass,               // the key goes to the game's keyboard
  kSwallow,            // the host keeps it
  kToggleFullScreen,   // the host keeps it and switches window / full screen
};

// Follows the Enter keys (main and keypad, as set-1 codes) so that the whole
// press that toggled full screen, auto-repeat and release included, stays
// with the host, while every other key, and Enter without Alt, passes.
class FullScreenKey {
 public:
  HostKeyAction Filter(uint16_t set1_code, bool down, bool alt_held, bool repeat);

 private:
  bool kept_[2] = {false, false};   // main Enter, keypad Enter
};
