#pragma once

namespace zoravi {

/// m³/s to mm per step over `area` km². In one minute 1 m³/s spreads 60 m³ over the 10⁶ m² of a
/// km², which is 0.06 mm.
constexpr double FlowToMm(double flow, double area, double step_minutes) {
  return flow * 0.06 * step_minutes / area;
}

/// mm per step over `area` km² to m³/s. The factor is 1 / 0.06, rounded to nine digits as the
/// model's results have always been computed.
constexpr double MmToFlow(double depth, double area, double step_minutes) {
  return depth * area * 16.6666667 / step_minutes;
}

/// The area and the step that a flow in mm refers to.
struct FlowScale {
  float area = 0;  // km²
  float step_minutes = 0;

  float ToMm(double flow) const { return static_cast<float>(FlowToMm(flow, area, step_minutes)); }
  double ToFlow(double depth) const { return MmToFlow(depth, area, step_minutes); }
  double step_seconds() const { return 60.0 * step_minutes; }
};

/// Far beyond any river, in mm or in m³/s, and still with a square that a float can hold.
inline constexpr float kImpossibleFlow = 1e15F;

}  // namespace zoravi
