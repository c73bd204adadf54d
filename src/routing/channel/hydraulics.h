#pragma once

// Steady uniform flow after Manning and Strickler, v = kst R^(2/3) sqrt(slope), in a rectangular
// main channel with rectangular flood plains.

namespace zoravi {

/// The main channel or the flood plains.
struct FlowSection {
  float width = 0;      // m
  float strickler = 0;  // m^(1/3)/s
};

struct CrossSection {
  FlowSection main;
  FlowSection flood;
  float bankfull_depth = 0;  // m, of the main channel
  float root_slope = 0;      // square root of the slope
};

struct SectionFlow {
  double discharge = 0;  // m³/s
  double velocity = 0;   // m/s
  double depth = 0;      // m
  double radius = 0;     // m, hydraulic
};

struct UniformFlow {
  SectionFlow main;
  SectionFlow flood;  // all 0 while the water stays within the banks

  double FloodShare() const { return flood.discharge / (main.discharge + flood.discharge); }
  /// m/s, weighted by discharge.
  double Velocity() const {
    return (1 - FloodShare()) * main.velocity + FloodShare() * flood.velocity;
  }
};

/// The flow of `discharge` m³/s in one section, iterated from `velocity` until that changes by no
/// more than 5 mm/s.
SectionFlow ManningIteration(double discharge, double velocity, const FlowSection& section,
                             double root_slope);

/// Divides `discharge` m³/s between the main channel and the flood plains so that their water
/// levels agree to 1 cm. `velocity` is the first guess for the main channel.
UniformFlow SolveUniformFlow(double discharge, double velocity, const CrossSection& shape);

}  // namespace zoravi
