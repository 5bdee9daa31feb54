// The opening movie: Vessa's journey in three shots. She walks a desert
// path towards a ruined temple on a rise, climbs the steps to its gate
// between flickering torches, and in the hall inside reaches for a relic
// in a shaft of daylight as it flares. Its sound is wind, her footfalls,
// a drum at each cut, a low drone and a chime at the relic.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/movie_encoder.h"
#include "tests/support/movie_file_writer.h"
#include "tools/sample_world/sample_sound.h"
#include "tools/sample_world/sample_world.h"

namespace sample_world {

namespace {

// Drawn 320x240, the screen's shape at double size. The game puts a movie
// (480 - 2 x height) / 2 lines down, rounded up to a whole 16-line block
// row: a movie 240 lines high starts 16 lines down, black above it, with
// its last 8 lines below the screen. One of 248 lines starts at the top,
// so the picture fills the screen; its last 8 lines, below the screen,
// repeat the picture's last.
constexpr int32_t kWidth = 320, kHeight = 240, kPerChunk = 5;
constexpr int32_t kMovieHeight = kHeight + 8;
constexpr int32_t kSoundRate = 8000;
constexpr double kFrameRate = 12.5;
// Where each shot starts; the last ends with the movie.
constexpr int32_t kGateShot = 50, kHallShot = 90;

struct Colour {
  double r = 0, g = 0, b = 0;
};

Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Colour Scale(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }

// The picture being drawn, in colours of 0..255 a channel.
class Canvas {
 public:
  Canvas() : pixels_(size_t(kWidth * kHeight)) {}

  template <class F>
  void Each(F colour_at) {
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) At(x, y) = colour_at(x, y);
  }
  // `c` over what is there, each pixel of the box by the share `alpha_at`
  // gives it (0 leaves it, 1 covers it).
  template <class F>
  void Cover(double left, double top, double right, double bottom, Colour c, F alpha_at) {
    const int32_t x0 = std::max(0, int32_t(std::floor(left))), x1 = std::min(kWidth - 1, int32_t(std::ceil(right)));
    const int32_t y0 = std::max(0, int32_t(std::floor(top))), y1 = std::min(kHeight - 1, int32_t(std::ceil(bottom)));
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x)
        if (const double alpha = alpha_at(x + 0.5, y + 0.5); alpha > 0) At(x, y) = Mix(At(x, y), c, alpha);
  }
  void Rect(double left, double top, double right, double bottom, Colour c, double alpha = 1) {
    Cover(left, top, right, bottom, c,
          [&](double x, double y) { return x >= left && x < right && y >= top && y < bottom ? alpha : 0.0; });
  }
  void Ellipse(double cx, double cy, double rx, double ry, Colour c, double alpha = 1) {
    Cover(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](double x, double y) {
      const double dx = (x - cx) / rx, dy = (y - cy) / ry;
      return dx * dx + dy * dy <= 1 ? alpha : 0.0;
    });
  }
  // A stroke of width 2r with round ends: a limb, a branch, a wing.
  void Capsule(double ax, double ay, double bx, double by, double r, Colour c) {
    const double lx = bx - ax, ly = by - ay, length2 = std::max(1e-9, lx * lx + ly * ly);
    Cover(std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r, std::max(ay, by) + r, c,
          [&](double x, double y) {
            const double t = std::clamp(((x - ax) * lx + (y - ay) * ly) / length2, 0.0, 1.0);
            const double dx = x - ax - t * lx, dy = y - ay - t * ly;
            return dx * dx + dy * dy <= r * r ? 1.0 : 0.0;
          });
  }
  // A glow round a point, fading out by `radius`.
  void Glow(double cx, double cy, double radius, Colour c, double strength) {
    Cover(cx - radius, cy - radius, cx + radius, cy + radius, c, [&](double x, double y) {
      const double d = std::min(1.0, std::hypot(x - cx, y - cy) / radius);
      return strength * (1 - d) * (1 - d);
    });
  }
  // A polygon by the even-odd rule.
  void Polygon(const std::vector<std::array<double, 2>>& points, Colour c, double alpha = 1) {
    double left = kWidth, top = kHeight, right = 0, bottom = 0;
    for (const auto& p : points) {
      left = std::min(left, p[0]), right = std::max(right, p[0]);
      top = std::min(top, p[1]), bottom = std::max(bottom, p[1]);
    }
    Cover(left, top, right, bottom, c, [&](double x, double y) {
      bool in = false;
      for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const auto &a = points[i], &b = points[j];
        if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]) in = !in;
      }
      return in ? alpha : 0.0;
    });
  }
  Colour& At(int32_t x, int32_t y) { return pixels_[size_t(y * kWidth + x)]; }

  // The picture as the encoder takes it: 15-bit colours, each 2x2 cell
  // reduced to its two commonest (the others to the nearer of them), and
  // never black, so that the movie's lines always show. The game shows a
  // movie on every second line of the screen only, half as bright as the
  // picture: its middle tones are lifted for that.
  // (Plain pointers and loops: the sample world is written for every test
  // that plays it, in the sanitizer's unoptimized build too.)
  MoviePicture Encoded() const {
    static const std::vector<uint16_t> kLifted = [] {
      std::vector<uint16_t> lifted(256);
      for (size_t v = 0; v < lifted.size(); ++v) lifted[v] = uint16_t(std::lround(31 * std::pow(v / 255.0, 0.8)));
      return lifted;
    }();
    const uint16_t* lifted = kLifted.data();
    MoviePicture picture;
    picture.width = kWidth;
    picture.height = kMovieHeight;
    picture.pixels.resize(size_t(kWidth * kMovieHeight));
    uint16_t* out = picture.pixels.data();
    const Colour* in = pixels_.data();
    auto channel = [lifted](double v) { return lifted[v <= 0 ? 0 : v >= 255 ? 255 : int32_t(v + 0.5)]; };
    for (size_t i = 0; i < pixels_.size(); ++i) {
      const uint16_t rgb = uint16_t(channel(in[i].r) << 10 | channel(in[i].g) << 5 | channel(in[i].b));
      out[i] = rgb == 0 ? 1 : rgb;
    }
    for (int32_t y = 0; y < kHeight; y += 2) {
      for (int32_t x = 0; x < kWidth; x += 2) {
        uint16_t* top = out + y * kWidth + x;
        uint16_t* cell[4] = {top, top + 1, top + kWidth, top + kWidth + 1};
        if (*cell[1] == *cell[0] && *cell[2] == *cell[0] && *cell[3] == *cell[0]) continue;   // most cells
        ReduceCell(cell);
      }
    }
    for (int32_t y = kHeight; y < kMovieHeight; ++y)
      std::copy(out + (kHeight - 1) * kWidth, out + kHeight * kWidth, out + y * kWidth);
    return picture;
  }

 private:
  static void ReduceCell(uint16_t* const (&cell)[4]) {
    int32_t count[4] = {};
    for (int32_t i = 0; i < 4; ++i)
      for (int32_t j = 0; j < 4; ++j) count[i] += *cell[i] == *cell[j];
    int32_t first = 0;
    for (int32_t i = 1; i < 4; ++i)
      if (count[i] > count[first]) first = i;
    int32_t second = first;
    for (int32_t i = 0; i < 4; ++i)
      if (*cell[i] != *cell[first] && (second == first || count[i] > count[second])) second = i;
    if (second == first) return;
    const uint16_t a = *cell[first], b = *cell[second];
    auto distance = [](uint16_t p, uint16_t q) {
      int32_t d = 0;
      for (int32_t shift = 0; shift <= 10; shift += 5)
        d += std::abs(int32_t((p >> shift) & 31) - int32_t((q >> shift) & 31));
      return d;
    };
    for (uint16_t* p : cell)
      if (*p != a && *p != b) *p = distance(*p, a) <= distance(*p, b) ? a : b;
  }

  std::vector<Colour> pixels_;
};

// A stable variation in -1..1 for a whole number pair: a stone's tone.
double Hash(int32_t a, int32_t b) { return Noise(uint32_t(a) * 7919u + uint32_t(b) * 104729u + 17u); }

// Stone courses: blocks `w` x `h` with every second course offset, their
// joints darker, each block a tone of its own.
Colour Masonry(int32_t x, int32_t y, int32_t w, int32_t h, Colour stone) {
  const int32_t row = y / h, shifted = x + (row % 2) * w / 2, column = shifted / w;
  if (y % h == 0 || shifted % w == 0) return Scale(stone, 0.62);
  return Scale(stone, 1 + 0.06 * std::round(1.5 * Hash(column, row)));   // three tones
}

// --- Vessa ---

struct Pose {
  double x = 0, y = 0;   // between her feet, on the ground
  double height = 0;     // from her soles to the top of her head
  bool from_behind = false;
  double stride = 0;   // walk cycle: a whole number is a step on each foot
  double reach = 0;    // 0 arms at her sides .. 1 her front arm held out high
};

const Colour kSkin{222, 168, 128}, kHair{74, 44, 28}, kTop{36, 150, 148}, kShorts{150, 112, 64}, kBoot{92, 60, 38},
    kPack{122, 88, 52}, kHolster{70, 48, 34}, kShadow{40, 30, 30};

// Side on, facing right: legs and arms swing against each other, her
// ponytail swings behind her head.
void DrawSide(Canvas& c, const Pose& p) {
  const double h = p.height, phase = 2 * kPi * p.stride;
  const double bob = std::abs(std::sin(phase)) * 0.015 * h;
  const double hip_x = p.x, hip_y = p.y - 0.52 * h - bob;
  const double neck_x = p.x + 0.03 * h, neck_y = p.y - 0.80 * h - bob;
  const double limb = std::max(1.0, 0.035 * h);
  auto leg = [&](double swing, double shade) {
    const double bend = std::max(0.0, -std::cos(swing * 3)) * 0.9;   // the knee folds as the leg comes back
    const double knee_x = hip_x + 0.25 * h * std::sin(swing), knee_y = hip_y + 0.25 * h * std::cos(swing);
    const double foot_x = knee_x + 0.25 * h * std::sin(swing - bend),
                 foot_y = knee_y + 0.25 * h * std::cos(swing - bend);
    c.Capsule(hip_x, hip_y, knee_x, knee_y, limb * 1.25, Mix(kShorts, kShadow, shade));
    c.Capsule(knee_x, knee_y, foot_x, foot_y, limb, Mix(kSkin, kShadow, shade));
    c.Capsule(foot_x - 0.01 * h, foot_y - 0.04 * h, foot_x + 0.05 * h, foot_y, limb * 1.1, Mix(kBoot, kShadow, shade));
  };
  auto arm = [&](double swing, double lift, double shade) {
    const double angle = swing + lift * 2.2;   // lifted forwards and up
    const double elbow_x = neck_x + 0.17 * h * std::sin(angle),
                 elbow_y = neck_y + 0.03 * h + 0.17 * h * std::cos(angle);
    const double hand_angle = angle + 0.35 + lift * 0.2;
    const double hand_x = elbow_x + 0.16 * h * std::sin(hand_angle), hand_y = elbow_y + 0.16 * h * std::cos(hand_angle);
    c.Capsule(neck_x, neck_y + 0.03 * h, elbow_x, elbow_y, limb, Mix(kSkin, kShadow, shade));
    c.Capsule(elbow_x, elbow_y, hand_x, hand_y, limb * 0.9, Mix(kSkin, kShadow, shade));
  };
  const double swing = 0.45 * std::sin(phase);
  constexpr double kFar = 0.35, kNear = 0;   // the limbs on her far side in her own shadow
  leg(-swing, kFar);
  arm(swing, 0, kFar);
  c.Capsule(hip_x - 0.06 * h, neck_y + 0.06 * h, hip_x - 0.05 * h, hip_y - 0.10 * h, 0.07 * h, kPack);
  c.Capsule(hip_x, hip_y, neck_x, neck_y + 0.04 * h, 0.065 * h, kTop);
  c.Capsule(hip_x - 0.02 * h, hip_y - 0.01 * h, hip_x + 0.02 * h, hip_y - 0.01 * h, 0.07 * h, kShorts);
  c.Capsule(hip_x + 0.04 * h, hip_y + 0.01 * h, hip_x + 0.05 * h, hip_y + 0.07 * h, limb * 1.1, kHolster);
  leg(swing, kNear);
  const double head_x = neck_x + 0.02 * h, head_y = neck_y - 0.08 * h;
  c.Capsule(neck_x, neck_y, head_x, head_y, limb, kSkin);
  c.Ellipse(head_x, head_y, 0.062 * h, 0.07 * h, kSkin);
  c.Ellipse(head_x - 0.02 * h, head_y - 0.025 * h, 0.06 * h, 0.05 * h, kHair);
  const double tail = 0.1 * std::sin(phase + 1);
  c.Capsule(head_x - 0.06 * h, head_y - 0.01 * h, head_x - 0.11 * h - 0.03 * h * tail, head_y + 0.13 * h, limb * 1.1,
            kHair);
  arm(-swing * (1 - p.reach), p.reach, kNear);
}

// From behind, climbing: one foot raised to the next step and then the
// other, the arms swinging, her backpack and ponytail over her back.
void DrawBehind(Canvas& c, const Pose& p) {
  const double h = p.height, phase = 2 * kPi * p.stride;
  const double limb = std::max(1.0, 0.04 * h);
  const double hip_y = p.y - 0.52 * h, neck_y = p.y - 0.80 * h;
  for (int32_t side : {-1, 1}) {
    const double lift = std::max(0.0, std::sin(phase + (side > 0 ? kPi : 0))) * 0.12 * h;
    const double hip_x = p.x + side * 0.045 * h, foot_x = p.x + side * 0.06 * h, foot_y = p.y - lift;
    const double knee_x = p.x + side * 0.065 * h, knee_y = (hip_y + foot_y) / 2 - lift * 0.4;
    c.Capsule(hip_x, hip_y, knee_x, knee_y, limb * 1.2, kShorts);
    c.Capsule(knee_x, knee_y, foot_x, foot_y - 0.04 * h, limb, kSkin);
    c.Capsule(foot_x, foot_y - 0.06 * h, foot_x, foot_y, limb * 1.2, kBoot);
    const double arm_swing = side * std::sin(phase) * 0.05 * h;
    const double shoulder_x = p.x + side * 0.1 * h;
    c.Capsule(shoulder_x, neck_y + 0.03 * h, shoulder_x + side * 0.03 * h, neck_y + 0.2 * h + arm_swing, limb, kSkin);
    c.Capsule(shoulder_x + side * 0.03 * h, neck_y + 0.2 * h + arm_swing, shoulder_x + side * 0.03 * h,
              neck_y + 0.34 * h + arm_swing, limb * 0.9, kSkin);
  }
  c.Capsule(p.x - 0.03 * h, hip_y - 0.02 * h, p.x + 0.03 * h, hip_y - 0.02 * h, 0.07 * h, kShorts);
  c.Capsule(p.x, hip_y - 0.04 * h, p.x, neck_y + 0.05 * h, 0.085 * h, kTop);
  c.Capsule(p.x - 0.08 * h, hip_y + 0.01 * h, p.x + 0.08 * h, hip_y + 0.01 * h, limb * 0.9, kHolster);
  c.Rect(p.x - 0.065 * h, neck_y + 0.06 * h, p.x + 0.065 * h, hip_y - 0.06 * h, kPack);
  c.Rect(p.x - 0.065 * h, neck_y + 0.06 * h, p.x + 0.065 * h, neck_y + 0.09 * h, Scale(kPack, 0.75));
  c.Ellipse(p.x, neck_y - 0.075 * h, 0.065 * h, 0.075 * h, kHair);
  const double sway = 0.03 * h * std::sin(phase);
  c.Capsule(p.x, neck_y - 0.04 * h, p.x + sway, neck_y + 0.12 * h, limb * 1.2, kHair);
}

void DrawVessa(Canvas& c, const Pose& p) {
  c.Ellipse(p.x, p.y, 0.14 * p.height, 0.025 * p.height + 1, Colour{40, 30, 25}, 0.35);   // her shadow
  if (p.from_behind) DrawBehind(c, p);
  else DrawSide(c, p);
}

// --- The shots ---

// Her walk through the movie: where in her stride she is at each frame,
// and whether she is still walking (in the hall she stops at the altar).
constexpr int32_t kHallWalkFrames = 24;
// In the hall's frames: when the relic flares, and its chime rings out.
constexpr int32_t kFlareFrame = 30;
struct Walk {
  double stride;
  bool walking;
};
Walk WalkAt(int32_t frame) {
  if (frame < kGateShot) return {frame / 7.0, true};
  if (frame < kHallShot) return {(frame - kGateShot) / 8.0, true};
  const int32_t f = frame - kHallShot;
  return {std::min(f, kHallWalkFrames) / 8.0, f <= kHallWalkFrames};
}

// Each shot draws what stands still once, at its first frame, and what
// moves over it every frame.
struct Shot {
  int32_t first_frame;
  void (*still)(Canvas&);
  void (*moving)(Canvas&, int32_t frame_in_shot);
};

// Across the valley: a morning sky with drifting clouds and two birds,
// hazy mesas, the ruined temple on its rise, and Vessa on the path to it,
// smaller as she nears it.
double ValleyPathY(double x) { return 226 - 80 * std::pow(x / 240, 0.85); }

void ValleyStill(Canvas& c) {
  constexpr double kHorizon = 128;
  const Colour zenith{70, 128, 205}, haze{236, 214, 176}, sand{226, 182, 122}, near_sand{206, 150, 90};
  const Colour mesa{156, 128, 152};
  auto mesa_top = [](double x) {
    const double tops[][3] = {{-10, 60, 22}, {70, 125, 12}, {150, 215, 30}, {240, 330, 18}};   // from, to, height
    double top = kHorizon;
    for (const auto& t : tops) {
      const double edge = std::min(x - t[0], t[1] - x);
      if (edge > 0) top = std::min(top, kHorizon - t[2] * std::min(1.0, edge / 6));
    }
    return top;
  };
  c.Each([&](int32_t x, int32_t y) {
    if (y < kHorizon) {
      if (y >= mesa_top(x)) return Mix(mesa, haze, 0.5 * (y - mesa_top(x)) / (kHorizon - mesa_top(x) + 1));
      return Mix(zenith, haze, std::pow(y / kHorizon, 1.6));
    }
    const double depth = (y - kHorizon) / (kHeight - kHorizon);
    Colour ground = Mix(sand, near_sand, depth);
    const double ripple = std::sin(x / (9 + 20 * (1 - depth)) + 40 / (y - kHorizon + 6));
    return Scale(ground, 1 + 0.05 * (ripple > 0.6));
  });
  c.Glow(262, 38, 60, Colour{255, 244, 214}, 0.6);   // the sun
  c.Ellipse(262, 38, 11, 11, Colour{255, 250, 228});
  // The rise, the path climbing to it, rocks and a dead tree.
  c.Ellipse(262, 152, 92, 26, Colour{214, 166, 104});
  for (int32_t x = 0; x < 250; ++x) {
    const double y = ValleyPathY(x), half = 8 - 5.5 * x / 250.0;
    c.Rect(x, y - half * 0.45, x + 1, y + half * 0.45, Colour{240, 210, 160});
  }
  c.Ellipse(110, 214, 14, 6, Colour{150, 110, 80});
  c.Ellipse(104, 211, 8, 4, Colour{176, 136, 100});
  c.Ellipse(300, 206, 20, 8, Colour{146, 104, 74});
  const Colour wood{96, 66, 48};
  c.Capsule(34, 214, 38, 160, 3, wood);
  c.Capsule(37, 178, 18, 158, 1.6, wood);
  c.Capsule(37, 170, 58, 148, 1.6, wood);
  c.Capsule(54, 152, 62, 140, 1, wood);
  // The temple: a platform with steps, columns (the last broken off),
  // what is left of the beam over them, a dark doorway between.
  const Colour stone{228, 192, 138}, shade{174, 130, 88};
  c.Rect(204, 122, 306, 146, stone);
  c.Rect(204, 122, 306, 125, Colour{244, 216, 168});
  for (int32_t s = 0; s < 4; ++s) c.Rect(236 - 2 * s, 146 + 3 * s, 276 + 2 * s, 149 + 3 * s, s % 2 ? shade : stone);
  c.Rect(244, 94, 266, 122, Colour{92, 62, 52});
  for (double x : {212.0, 230.0, 280.0, 298.0}) {
    const double top = x == 298 ? 104 : 86;
    c.Rect(x, top, x + 8, 122, stone);
    c.Rect(x + 5, top, x + 8, 122, shade);
    c.Rect(x - 1, 120, x + 9, 123, shade);
  }
  c.Polygon({{296, 104}, {300, 99}, {303, 103}, {306, 101}, {306, 106}, {296, 106}}, stone);
  c.Rect(208, 79, 288, 87, stone);
  c.Rect(208, 85, 288, 87, shade);
  c.Polygon({{288, 79}, {294, 83}, {290, 87}, {288, 87}}, stone);
  c.Polygon({{226, 79}, {248, 68}, {270, 79}}, Colour{236, 204, 152});
}

void ValleyMoving(Canvas& c, int32_t f) {
  // The clouds, a pixel at a time: only their edges change.
  const double drift = std::floor(0.2 * f);
  for (const auto& cloud : {std::array<double, 3>{60, 30, 1.0}, {190, 52, 0.8}, {330, 22, 1.2}}) {
    const double cx = cloud[0] - drift, cy = cloud[1], s = cloud[2];
    c.Ellipse(cx, cy + 2 * s, 30 * s, 7 * s, Colour{214, 212, 222});
    c.Ellipse(cx - 10 * s, cy - 2 * s, 16 * s, 8 * s, Colour{248, 246, 240});
    c.Ellipse(cx + 9 * s, cy - 4 * s, 14 * s, 9 * s, Colour{252, 250, 246});
  }
  // Two birds crossing the sky, wings beating.
  for (int32_t b = 0; b < 2; ++b) {
    const double bx = 40 + 2.6 * f - 24 * b, by = 66 + 10 * b + 3 * std::sin(f / 3.0 + b);
    const double wing = 4 * std::sin(f * 1.3 + b * 2);
    const Colour dark{64, 52, 66};
    c.Capsule(bx - 6, by - wing, bx, by, 0.8, dark);
    c.Capsule(bx, by, bx + 6, by - wing, 0.8, dark);
  }
  const double x = 8 + 3.4 * f;
  DrawVessa(c, Pose{x, ValleyPathY(x), 44 - 18 * x / 250, false, WalkAt(f).stride, 0});
}

// At the gate: a wall of stone courses, a column on either side, a carved
// beam over a dark doorway, torches flickering, vines stirring, steps up
// to it; Vessa climbs them from the bottom of the picture.
void GateStill(Canvas& c) {
  const Colour wall{204, 160, 108}, jamb{232, 198, 146}, dark{70, 48, 40};
  c.Each([&](int32_t x, int32_t y) {
    const double top = 16 + 6 * std::sin(x / 17.0) + 4 * Hash(x / 16, 0);
    if (y < top) return Mix(Colour{100, 150, 214}, Colour{170, 200, 230}, y / 24.0);
    if (x >= 124 && x < 196 && y >= 66 && y < 190) return Mix(dark, Colour{40, 30, 32}, (y - 66) / 124.0);
    return Masonry(x, y, 32, 14, wall);
  });
  // Columns, fluted, with their capitals.
  for (double x : {44.0, 246.0}) {
    c.Rect(x, 34, x + 30, 188, jamb);
    for (int32_t k = 0; k < 4; ++k) c.Rect(x + 4 + 7 * k, 42, x + 6 + 7 * k, 184, Scale(jamb, 0.8));
    c.Rect(x - 4, 28, x + 34, 38, Colour{240, 212, 164});
    c.Rect(x - 4, 184, x + 34, 190, Scale(jamb, 0.75));
  }
  // The doorway's jambs and the carved beam: a sun disc between zigzags.
  c.Rect(110, 60, 124, 190, jamb);
  c.Rect(196, 60, 210, 190, jamb);
  c.Rect(100, 42, 220, 62, Colour{236, 204, 152});
  c.Rect(100, 59, 220, 62, Scale(jamb, 0.7));
  for (int32_t k = 0; k < 12; ++k) {
    const double x = 104 + 9.5 * k;
    if (x > 146 && x < 166) continue;
    c.Capsule(x, 47 + 8 * (k % 2), x + 9.5, 47 + 8 * ((k + 1) % 2), 1, Scale(jamb, 0.68));
  }
  c.Ellipse(160, 52, 8, 7, Scale(jamb, 0.68));
  c.Ellipse(160, 52, 5, 4.5, Colour{240, 196, 96});
  // The steps, and the torches' brackets and light on the stone.
  for (int32_t s = 0; s < 5; ++s) {
    const double y = 190 + 10 * s;
    c.Rect(70 - 20 * s, y, 250 + 20 * s, y + 4, Colour{230, 196, 142});
    c.Rect(70 - 20 * s, y + 4, 250 + 20 * s, y + 10, Colour{172, 132, 90});
  }
  for (double tx : {90.0, 230.0}) {
    c.Glow(tx, 96, 40, Colour{255, 190, 90}, 0.45);
    c.Rect(tx - 2, 104, tx + 2, 120, Colour{90, 60, 40});
    c.Rect(tx - 5, 102, tx + 5, 106, Colour{110, 80, 50});
  }
}

void GateMoving(Canvas& c, int32_t f) {
  // Vines down the wall, stirring a little every fourth frame.
  for (double vx : {18.0, 96.0, 226.0, 302.0}) {
    for (int32_t k = 0; k < 9; ++k) {
      const double sway = 2 * std::sin(f / 4 / 2.0 + k / 2.0 + vx) * k / 9;
      c.Ellipse(vx + sway + 3 * std::sin(k * 1.7 + vx), 20 + 9 * k, 4, 3,
                k % 2 ? Colour{70, 132, 58} : Colour{96, 156, 70});
    }
  }
  // The torches' flames.
  for (int32_t t = 0; t < 2; ++t) {
    const double tx = t ? 230 : 90, ty = 104;
    const double flicker = Noise(uint32_t(f * 2 + t)), flutter = Noise(uint32_t(f * 7 + 3 * t + 100));
    c.Ellipse(tx + flutter, ty - 9, 5 + flicker, 9 + 2 * flicker, Colour{255, 150, 50});
    c.Ellipse(tx + flutter * 0.5, ty - 7, 3, 5 + flicker, Colour{255, 226, 120});
  }
  // Vessa climbs towards the doorway, each step a little further off.
  const double t = f / double(kHallShot - kGateShot - 1);
  DrawVessa(c, Pose{160, 262 - 62 * t, 150 - 46 * t, true, WalkAt(kGateShot + f).stride, 0});
}

// In the hall: courses of warm stone, carvings, pillars, flagstones, a
// shaft of daylight with dust in it on an altar, the relic on it glowing.
// Vessa walks in, stops and reaches for it, and it flares.
constexpr double kHallFloor = 178;
constexpr double kShaftTop[] = {210, 246}, kShaftBottom[] = {150, 232};

void HallStill(Canvas& c) {
  const Colour wall{176, 126, 84}, floor{150, 108, 72};
  c.Each([&](int32_t x, int32_t y) {
    if (y < kHallFloor) return Masonry(x, y, 40, 18, wall);
    // Flagstones running off to the back wall.
    const double depth = (y - kHallFloor) / (kHeight - kHallFloor), across = (x - 160) / (0.6 + depth);
    const bool joint = std::fmod(std::abs(across) + 1000, 48) < 2 || std::fmod(y - kHallFloor, 14 + 10 * depth) < 1.2;
    return Scale(floor, (joint ? 0.7 : 1.0) * (0.85 + 0.3 * depth));
  });
  // Carvings: rows of figures in the stone.
  for (int32_t k = 0; k < 7; ++k) {
    const double x = 74 + 26 * k, y = 40 + 6 * (k % 2);
    const Colour cut = Scale(wall, 0.56);
    c.Ellipse(x, y, 4, 4, cut);
    c.Capsule(x, y + 4, x, y + 16, 1.6, cut);
    c.Capsule(x - 6, y + 8 + 2 * (k % 3), x + 6, y + 10 - 2 * (k % 3), 1.2, cut);
  }
  // The pillars in front, lit from the side.
  for (double x : {18.0, 276.0}) {
    c.Rect(x, 0, x + 30, kHallFloor + 14, Colour{138, 94, 62});
    c.Rect(x + 20, 0, x + 30, kHallFloor + 14, Colour{104, 70, 48});
    c.Rect(x - 4, kHallFloor + 8, x + 34, kHallFloor + 18, Colour{120, 82, 56});
  }
  c.Polygon(
      {{kShaftTop[0], 0}, {kShaftTop[1], 0}, {kShaftBottom[1], kHallFloor + 6}, {kShaftBottom[0], kHallFloor + 6}},
      Colour{255, 240, 200}, 0.34);
  c.Rect(152, 140, 228, kHallFloor + 4, Colour{196, 150, 104});   // the altar
  c.Rect(146, 134, 234, 142, Colour{226, 186, 136});
  c.Rect(152, 142, 228, 146, Colour{150, 110, 76});
}

void HallMoving(Canvas& c, int32_t f) {
  // Dust drifting down the shaft of daylight, above the altar.
  constexpr double kDustFloor = 130;
  for (int32_t m = 0; m < 6; ++m) {
    const double y = std::fmod(31.0 * m + 1.6 * f, kDustFloor);
    const double x = kShaftBottom[0] + (kShaftTop[0] - kShaftBottom[0]) * (1 - y / kHallFloor) + 8 + 5.3 * m;
    c.Rect(x, y, x + 1, y + 1, Colour{255, 250, 230});
  }
  // The relic, pulsing a step every other frame, then flaring as she reaches.
  const double flare = std::clamp((f - kFlareFrame) / 8.0, 0.0, 1.0);
  const double pulse = 0.5 + 0.5 * std::sin(f / 2);
  c.Glow(190, 114, 26 + 6 * pulse + 30 * flare, Colour{120, 230, 240}, 0.5 + 0.4 * flare);
  c.Polygon({{190, 96}, {200, 114}, {190, 132}, {180, 114}}, Colour{60, 190, 210});
  c.Polygon({{190, 96}, {200, 114}, {190, 114}}, Colour{170, 246, 250});
  c.Polygon({{180, 114}, {190, 132}, {190, 114}}, Colour{36, 140, 170});
  if (flare > 0) c.Glow(190, 114, 14 + 16 * flare, Colour{250, 255, 255}, flare);
  // Vessa walks in from the left, stops before the altar and reaches up.
  const double walked = std::min(f, kHallWalkFrames) / double(kHallWalkFrames);
  const double reach = std::clamp((f - kHallWalkFrames) / 8.0, 0.0, 1.0);
  DrawVessa(c, Pose{-14 + 150 * walked, kHallFloor + 22, 108, false, WalkAt(kHallShot + f).stride, reach});
}

constexpr Shot kShots[] = {
    {0, ValleyStill, ValleyMoving}, {kGateShot, GateStill, GateMoving}, {kHallShot, HallStill, HallMoving}};

// A foot of hers comes down on this frame: how heavily (on sand in the
// valley, on stone at the gate and in the hall).
bool FootfallAt(int32_t frame, double* weight) {
  const Walk now = WalkAt(frame), before = WalkAt(frame - 1);
  *weight = frame < kGateShot ? 0.5 : frame < kHallShot ? 0.8 : 0.9;
  return now.walking && std::floor(2 * now.stride) != std::floor(2 * before.stride);
}

// The sound, `samples` of it at kSoundRate: a drone that swells and turns
// darker in the hall, wind over the valley, her footfalls, a drum at each
// cut and a chime rising as the relic flares.
std::vector<uint8_t> MovieSound(size_t samples) {
  std::vector<uint8_t> out(samples);
  Oscillator low(110, kSoundRate), fifth(164.8, kSoundRate), drum(55, kSoundRate), step_tone(90, kSoundRate);
  Oscillator swell_wave(0.2, kSoundRate), gust(0.35, kSoundRate);
  Bell chimes[3];
  const double step_fall = std::exp(-45.0 / kSoundRate), drum_fall = std::exp(-6.0 / kSoundRate);
  const double chime_fall = std::exp(-2.0 / kSoundRate);
  double wind = 0, step = 0, drum_level = 0;
  int32_t last_frame = -1;
  const double total = double(samples) / kSoundRate;
  for (size_t i = 0; i < samples; ++i) {
    const double t = double(i) / kSoundRate;
    const int32_t frame = int32_t(t * kFrameRate);
    if (frame != last_frame) {
      last_frame = frame;
      double weight = 0;
      if (FootfallAt(frame, &weight)) step = weight;
      if (frame == kGateShot || frame == kHallShot) drum_level = 0.45;
      if (frame == kHallShot) low.Retune(98, kSoundRate), fifth.Retune(146.8, kSoundRate);
      if (frame == kHallShot + kFlareFrame)
        for (int32_t k = 0; k < 3; ++k) chimes[k] = Bell(880.0 * std::pow(1.5, k), kSoundRate);
    }
    const double swell = std::min({1.0, t / 1.5, total - t}) * (0.8 + 0.2 * swell_wave.Next());
    double v = swell * (0.16 * low.Next() + 0.1 * fifth.Next());
    wind = 0.985 * wind + 0.015 * Noise(uint32_t(i));
    const double gusting = 0.7 + 0.3 * gust.Next();
    if (frame < kGateShot) v += wind * 4 * gusting;
    v += step * (0.35 * step_tone.Next() + (frame < kGateShot ? 0.25 : 0.12) * Noise(uint32_t(i) + 9));
    v += drum_level * drum.Next();
    for (Bell& b : chimes) v += 0.5 * b.Next(chime_fall);
    step *= step_fall;
    drum_level *= drum_fall;
    out[i] = uint8_t(std::clamp(v, -1.0, 1.0) * 120 + 128.5);
  }
  return out;
}

}   // namespace

std::string OpeningMovie() {
  constexpr int32_t kChunks = (kOpeningMovieFrames + kPerChunk - 1) / kPerChunk;
  MovieFilePlan plan = DefaultMoviePlan(kWidth, kMovieHeight, kPerChunk);
  plan.lines[kLineSoundRate] = std::to_string(kSoundRate);
  // Only the blocks that change from one frame to the next are coded, each
  // filled from its few colours: only a cut draws the whole picture again.
  MovieEncoderOptions options;
  options.books = CodebookUse::kCodebook2Only;
  options.coding = BlockCoding::kMixed;
  options.skip_unchanged = true;
  MovieEncoder encoder(kWidth, kMovieHeight, options);
  const int32_t sound_per_chunk = int32_t(kSoundRate * kPerChunk / kFrameRate);
  const std::vector<uint8_t> sound = MovieSound(size_t(sound_per_chunk) * kChunks);
  Canvas still, canvas;
  const Shot* shot = nullptr;
  for (int32_t c = 0; c < kChunks; ++c) {
    MovieFileChunk chunk;
    for (int32_t frame = c * kPerChunk; frame < std::min(kOpeningMovieFrames, (c + 1) * kPerChunk); ++frame) {
      for (const Shot& s : kShots) {
        if (frame != s.first_frame) continue;
        shot = &s;
        shot->still(still);
      }
      canvas = still;
      shot->moving(canvas, frame - shot->first_frame);
      const std::vector<uint8_t> bytes = encoder.EncodeFrame(canvas.Encoded());
      chunk.video.insert(chunk.video.end(), bytes.begin(), bytes.end());
    }
    const auto from = sound.begin() + std::ptrdiff_t(c) * sound_per_chunk;
    chunk.sound.assign(from, from + sound_per_chunk);
    plan.chunks.push_back(chunk);
  }
  return WriteMovieFile(plan);
}

}   // namespace sample_world
