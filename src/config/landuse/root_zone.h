#pragma once

// Roots that grow take soil from the inactive zone below them, and roots that withdraw leave soil
// to it. The water in that soil goes with it.

namespace zoravi {

/// The storages of one cell.
struct RootZone {
  float& capacity;           // mm, the available soil moisture
  float& moisture;           // share of the capacity
  float& saturated_share;    // of the root zone
  float& inactive_capacity;  // mm
  float& inactive_moisture;  // share of the inactive capacity
};

/// Follows a change of the root depth (m). Soil that the roots gain beyond the inactive zone comes
/// full.
inline void Rebalance(RootZone zone, float old_depth, float new_depth) {
  const double before = zone.capacity;
  if (new_depth == old_depth || before == 0) return;
  const double after = before * new_depth / old_depth;
  const double gain = after - before;
  const double moisture = zone.moisture;
  const double inactive = zone.inactive_capacity;
  const double inactive_moisture = zone.inactive_moisture;

  if (gain < 0) {
    zone.inactive_moisture =
        static_cast<float>((inactive * inactive_moisture - gain * moisture) / (inactive - gain));
    zone.inactive_capacity = static_cast<float>(inactive - gain);
  } else if (gain <= inactive) {
    zone.moisture = static_cast<float>((before * moisture + gain * inactive_moisture) / after);
    zone.inactive_capacity = static_cast<float>(inactive - gain);
  } else {
    const double deficit = (1 - moisture) * before + (1 - inactive_moisture) * inactive;  // mm
    zone.moisture = static_cast<float>(1 - deficit / after);
    zone.inactive_capacity = 0;
    zone.inactive_moisture = 1;
  }
  zone.saturated_share = static_cast<float>((zone.saturated_share - 1.0) * before / after + 1);
  zone.capacity = static_cast<float>(after);
}

}  // namespace zoravi
