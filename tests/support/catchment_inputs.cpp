// The terrain and the weather of the test catchment.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "support/catchment.h"

namespace zoravi::test {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kWidth = 20000;          // m
constexpr double kLakeSurface = 1250;  // m above sea level

/// The standard fixes the numbers of its engines, but not those of its distributions.
class Chance {
 public:
  double Between(double low, double high) {
    return low + (high - low) * static_cast<double>(engine_()) / 0x1p32;
  }

 private:
  std::mt19937 engine_;
};

float Rounded(double value) { return static_cast<float>(std::round(value * 100) / 100); }

/// A place, as shares of the raster's width from the west and of its height from the south.
struct Place {
  double east, north;

  /// 0 at the river, 1 at the edge of the raster.
  double Side() const { return std::abs(2 * east - 1); }
};

double Elevation(Place place) {
  const double spurs = 220 * std::sin(7 * kPi * place.north + 4 * place.east);
  const double head_wall = 2800 * std::max(0.0, place.north - 0.6);
  return 600 + 1400 * place.north + head_wall + place.Side() * (1100 + spurs);
}

/// The outline is round, with a notch in the north that breaks some rows in two.
int Subbasin(Place place) {
  const auto [east, north] = place;
  const bool notch = north > 0.86 && east > 0.54 && east < 0.62;
  if (notch || std::hypot(east - 0.5, north - 0.5) > 0.49) return static_cast<int>(kNodata);
  if (north > 0.78 && east < 0.4) return Catchment::kGlacier;
  if (north > 0.66) return east < 0.5 ? 10 : 20;
  if (north > 0.36) return Catchment::kLakeBasin;
  if (north > 0.17) return east < 0.5 ? 40 : 50;
  return Catchment::kOutlet;
}

/// What each grid holds at a place; a grid that is not named holds no-data.
std::map<std::string, double> Describe(Place place, Chance& chance) {
  const double elevation = Elevation(place) + chance.Between(-5, 5);
  const int zone = Subbasin(place);
  std::map<std::string, double> cell = {{"zones", zone}, {"elevation", elevation}};
  if (zone == kNodata) return cell;

  const bool clearing = chance.Between(0, 1) < 0.3;
  cell["landuse"] = elevation > 2400 ? 9 : elevation > 1900 || clearing ? 2 : 5;
  cell["soil_types"] = elevation > 2200 ? 8 : place.Side() < 0.25 ? 1 : 4;
  cell["topographic_faktor"] = 6 + 5 * std::exp(-7 * place.Side()) + chance.Between(-1, 1);
  cell["flow_times"] = 60 + 12000 * place.Side();
  if (zone == Catchment::kGlacier) {
    cell["ice_firn"] = place.north > 0.85 ? 2 : 1;
    cell["flow_times"] = 60 + 24000 * (0.4 - place.east);
  }

  const double shore = std::hypot((place.east - 0.5) / 0.08, (place.north - 0.48) / 0.09);
  if (shore < 1) {
    const double depth = std::round(2 + 12 * (1 - shore * shore));
    cell["lake_codes"] = 1;
    cell["max_ponding_storage"] = depth;
    cell["elevation"] = kLakeSurface - depth;
  }
  return cell;
}

ModelDate NextDay(ModelDate date) {
  if (++date.day <= Calendar::OfYear(date.year).DaysInMonth(date.month)) return date;
  return date.month == 12 ? ModelDate{date.year + 1, 1, 1}
                          : ModelDate{date.year, date.month + 1, 1};
}

/// The weather of the whole valley during one step.
struct Sky {
  double temperature;    // °C at sea level
  double precipitation;  // mm
  double radiation;      // Wh/m²
  double sunshine;       // share of the possible duration
};

std::map<std::string, double> Measure(const Sky& sky, double altitude, Chance& chance) {
  return {{"temperature", sky.temperature - 0.006 * altitude + chance.Between(-0.5, 0.5)},
          {"precipitation", sky.precipitation * (0.7 + altitude / 4000) * chance.Between(0.7, 1.3)},
          {"wind_speed", (1 + altitude / 1500) * chance.Between(0.5, 1.5)},
          {"air_humidity", 0.92 - 0.4 * sky.sunshine + chance.Between(-0.05, 0.05)},
          {"global_radiation", sky.radiation * chance.Between(0.92, 1.08)},
          {"sunshine_duration", sky.sunshine * chance.Between(0.9, 1.05)}};
}

}  // namespace

void Catchment::MakeGrids(const CatchmentOptions& options) {
  cell_size = std::floor(static_cast<float>(kWidth) / options.columns);
  Chance chance;
  for (int row = 0; row < options.rows; ++row) {
    for (int column = 0; column < options.columns; ++column) {
      const Place place{(column + 0.5) / options.columns, 1 - (row + 0.5) / options.rows};
      for (const auto& [name, value] : Describe(place, chance)) {
        Rows& grid = grids[name];
        if (grid.empty()) grid.assign(options.rows, std::vector<float>(options.columns, kNodata));
        grid[row][column] = Rounded(value);
      }
    }
  }
}

void Catchment::MakeWeather(const CatchmentOptions& options) {
  for (const Place place :
       {Place{0.52, 0.03}, {0.13, 0.34}, {0.9, 0.46}, {0.43, 0.61}, {0.7, 0.9}}) {
    stations.push_back({Rounded(Elevation(place)),
                        Rounded(place.east * options.columns * cell_size),
                        Rounded(place.north * options.rows * cell_size)});
  }

  Chance chance;
  const int hours = options.step_minutes / 60;
  double anomaly = 0;
  ModelDate date = options.first_day;
  for (int day = 0; day < options.days; ++day, date = NextDay(date)) {
    const double summer = -std::cos(2 * kPi * (Calendar().DayOfYear(date) + 10) / 365);
    anomaly = 0.7 * anomaly + chance.Between(-3.5, 3.5);
    // Even the shortest run has rain, and a run of two days has a dry one.
    const bool wet = day == 0 || (day > 1 && chance.Between(0, 1) < 0.4);
    const double rain = wet ? 2 + 30 * std::pow(chance.Between(0, 1), 3) : 0;
    const double sunshine = wet ? chance.Between(0, 0.3) : chance.Between(0.4, 0.95);
    const double radiation = (4600 + 3300 * summer) * (0.3 + 0.7 * sunshine);

    for (date.hour = hours; date.hour <= 24; date.hour += hours) {
      const double noon = hours == 24 ? 0 : -std::cos(kPi * (date.hour - hours / 2.0) / 12);
      const double light = hours == 24 ? 1 : kPi * std::max(0.0, noon) * hours / 24;
      const double shower = hours == 24 ? 1 : chance.Between(0, 2) * hours / 24;
      const Sky sky{14 + 9 * summer + anomaly + 4 * sunshine * noon, rain * shower,
                    radiation * light, sunshine};
      dates.push_back(date);
      for (const Station& station : stations) {
        for (const auto& [name, value] : Measure(sky, station.altitude, chance)) {
          weather[name].resize(dates.size());
          weather[name].back().push_back(Rounded(value));
        }
      }
      const float base = Rounded(sky.temperature);
      regression.push_back(
          {base, -0.006F, 1200, base, -0.006F, 2400, base, -0.006F, kNodata, 0, 0});
    }
  }
}

}  // namespace zoravi::test
