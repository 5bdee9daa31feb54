// The sample world's sound makers: a small deterministic noise, a sine
// turned on one step a sample, and a struck bell. The sound effects, the
// title music and the opening movie's sound are made of them.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sample_world {

constexpr double kPi = 3.14159265358979323846;

// A small deterministic noise in -1..1.
inline double Noise(uint32_t i) {
  uint32_t h = i * 2654435761u;
  h = (h ^ (h >> 15)) * 2246822519u;
  h ^= h >> 13;
  return double(h & 0xffff) / 32767.5 - 1.0;
}

// A sine at a steady frequency, turned on one step a sample (cheaper than
// a sine a sample over minutes of music).
struct Oscillator {
  double step_cos = 1, step_sin = 0;   // one sample's turn
  double x = 1, y = 0;                 // the wave's point on the unit circle
  Oscillator() = default;
  Oscillator(double hz, int32_t rate) { Retune(hz, rate); }
  // A new frequency from here on, the wave going on unbroken.
  void Retune(double hz, int32_t rate) {
    step_cos = std::cos(2 * kPi * hz / rate);
    step_sin = std::sin(2 * kPi * hz / rate);
  }
  double Next() {
    const double turned_x = x * step_cos - y * step_sin;
    y = y * step_cos + x * step_sin;
    x = turned_x;
    return y;
  }
};

// A struck bell: a quick rise, a slow fall, its octave over it.
struct Bell {
  Oscillator tone, octave;
  double fall = 0, age = 0, step = 0;
  Bell() = default;
  Bell(double hz, int32_t rate) : tone(hz, rate), octave(2 * hz, rate), fall(1), step(1.0 / rate) {}
  double Next(double fall_per_sample) {
    const double v = std::min(1.0, age * 200) * fall * (0.45 * tone.Next() + 0.12 * octave.Next());
    fall *= fall_per_sample;
    age += step;
    return v;
  }
};

}   // namespace sample_world
