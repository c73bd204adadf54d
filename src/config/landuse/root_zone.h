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
  const double moisture = zone.moisture;
  const double inactive = zone.inactive_capacity;
  const double inactive_moisture = zone.inactive_moisture;

  // The order of each sum decides how it rounds, and stays as it is.
  if (after > before) {
    if (inactive + before >= after) {
      zone.moisture =
          static_cast<float>((before * moisture + (after - before) * inactive_moisture) / after);
      zone.inactive_capacity = static_cast<float>(inactive - (after - before));
    } else {
      zone.moisture = static_cast<float>(
          ((moisture - 1) * before + (inactive_moisture - 1) * inactive + after) / after);
      zone.inactive_capacity = 0;
      zone.inactive_moisture = 1;
    }
  } else if (after < before) {
    zone.inactive_moisture = static_cast<float>(
        (inactive * inactive_moisture + (before - after) * moisture) / (inactive + before - after));
    zone.inactive_capacity = static_cast<float>(inactive + (before - after));
  }
  zone.saturated_share = static_cast<float>((zone.saturated_share - 1.0) * before / after + 1);
  zone.capacity = static_cast<float>(after);
}

}  // namespace zoravi
