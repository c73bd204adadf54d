#include <gtest/gtest.h>

#include <cmath>

#include "framework/base/scanner.h"
#include "support/catchment.h"
#include "support/program.h"

namespace zoravi::test {
namespace {

constexpr int kSubbasins[] = {10, 20, 30, 40, 50, 60};  // all but the glacier, which comes last
constexpr double kDirectHours = 8;
constexpr double kDelayedHours = 300;

struct Setting {
  const char* name;
  int step_minutes;
  bool weighted;
  bool simple;  // without infiltration, flow times and delayed baseflow
};

void PrintTo(const Setting& setting, std::ostream* out) { *out << setting.name; }

/// What a run has left in out/, as mm over one subbasin.
class Ledger {
 public:
  Ledger(const Catchment& catchment, const Setting& setting, int column)
      : setting_(setting), column_(column) {
    const Rows& zones = catchment.grids.at("zones");
    weights_ = setting.weighted ? catchment.grids.at("RelCellArea") : catchment.UniformGrid(1);
    ForEachCell([&](int r, int c) {
      if (zones[r][c] != static_cast<float>(kSubbasins[column])) weights_[r][c] = 0;
      area_ += weights_[r][c];
    });
  }

  double Sum(const std::string& name) const {
    double sum = 0;
    for (const auto& row : Series(name)) sum += row[column_];
    return sum;
  }

  double Storage() const {
    // The snow cover is recorded before the evaporation from it.
    const double above_ground = Last("snow_storage") - Last("snow_evaporation") + Last("si");
    const double delayed = setting_.simple ? 0 : LinearStore(Last("qbb"), kDelayedHours);
    return above_ground + Last("suz") + Last("sif") - Last("sd") + LakeLessRoomInTheSoil() +
           WaterOnTheWay() + LinearStore(Last("qd"), kDirectHours) + delayed;
  }

 private:
  static std::vector<std::vector<double>> Series(const std::string& name) {
    return LoadSeries("out/" + name + ".txt");
  }
  double Last(const std::string& name) const { return Series(name).back()[column_]; }

  double LinearStore(double outflow, double hours) const {
    return outflow / std::expm1(setting_.step_minutes / 60.0 / hours);
  }

  double LakeLessRoomInTheSoil() const {
    const auto load = [](const std::string& name) { return LoadGrid("out/" + name + ".grd").rows; };
    const Rows lake = load("ponding_storage_top"), capacity = load("capacity"),
               filling = load("soil_storage"), inactive = load("nfkia"), its_filling = load("sbia");
    double sum = 0;
    ForEachCell([&](int r, int c) {
      sum += weights_[r][c] * (lake[r][c] - capacity[r][c] * (1.0 - filling[r][c]) -
                               inactive[r][c] * (1.0 - its_filling[r][c]));
    });
    return sum / area_;
  }

  /// In the flow-time zones behind the first, whose water has arrived.
  double WaterOnTheWay() const {
    const std::string state = ReadText("out/state.txt");
    Scanner lines(state);
    EXPECT_TRUE(lines.SkipPast(fmt::format("(zone {} and maxzeit)\n", column_ + 1)));
    lines.RestOfLine();
    double sum = 0;
    for (Scanner line(lines.RestOfLine()); line.Double(); line = Scanner(lines.RestOfLine())) {
      const std::optional<double> water = line.Double();
      if (!water) break;
      sum += *water;
    }
    return sum / area_;
  }

  template <typename Work>
  void ForEachCell(Work work) const {
    for (int r = 0; r < std::ssize(weights_); ++r) {
      for (int c = 0; c < std::ssize(weights_[r]); ++c) work(r, c);
    }
  }

  Setting setting_;
  int column_;
  Rows weights_;  // 0 outside the subbasin
  double area_ = 0;
};

void Prepare(Catchment& catchment, const Setting& setting) {
  // Without routing the lake keeps all its water; it starts deep enough never to dry.
  catchment.Set("routing_model", "on", 0);
  catchment.Set("variable_grids", "ponding_storage_top",
                "out/ponding_storage_top.grd ponding_storage_top 0 500");
  catchment.Set("variable_grids", "count", 4);
  catchment.sections["variable_grids"].push_back(
      "out/capacity.grd available_soil_moisture 0 90\n3\n0");
  catchment.Set("soil_model", "k_ELS_QD", fmt::format("{0} {0} {0}", kDirectHours));
  catchment.Set("soil_model", "k_ELS_QBB", fmt::format("{0} {0} {0}", kDelayedHours));
  if (setting.weighted) {
    Rows& weights = catchment.grids["RelCellArea"] = catchment.UniformGrid(1);
    int count = 0;
    for (auto& row : weights) {
      for (float& weight : row) weight = 0.6F + 0.1F * static_cast<float>(++count % 7);
    }
  }
  if (setting.simple) {
    catchment.Set("infiltration_model", "on", 0);
    catchment.Set("soil_model", "method", 1);
    catchment.grids.erase("flow_times");
  }
}

class WaterBalance : public testing::TestWithParam<Setting> {};

// The year runs from the end of a short run to the end of a long one, both in October, while the
// roots of the meadow withdraw day by day: the written grids of the root zone must hold the state
// that the day's change of the root depths has left.
TEST_P(WaterBalance, ClosesOverAYearInEverySubbasin) {
  const Setting& setting = GetParam();
  Catchment catchment(
      {.step_minutes = setting.step_minutes, .first_day = {2001, 10, 1}, .days = 381});
  Prepare(catchment, setting);

  std::vector<double> precipitation(std::size(kSubbasins));
  std::vector<double> runoff = precipitation;
  std::vector<double> unexplained = precipitation;
  for (const auto& [end, sign] :
       {std::pair{ModelDate{2001, 10, 15, 24}, -1}, {{2002, 10, 15, 24}, 1}}) {
    catchment.SetPeriod(catchment.dates.front(), end);
    catchment.Write();
    const Outcome outcome = RunProgram();
    ASSERT_EQ(outcome.exit_code, 0) << outcome.output;
    for (int column = 0; column < std::ssize(kSubbasins); ++column) {
      const Ledger ledger(catchment, setting, column);
      const double in = ledger.Sum("precipitation");
      const double out = ledger.Sum("runoff");
      precipitation[column] += sign * in;
      runoff[column] += sign * out;
      unexplained[column] += sign * (in - ledger.Sum("etr") - out - ledger.Storage());
    }
  }

  for (int column = 0; column < std::ssize(kSubbasins); ++column) {
    SCOPED_TRACE(kSubbasins[column]);
    EXPECT_GT(runoff[column], 200);
    EXPECT_NEAR(unexplained[column], 0, 1e-4 * precipitation[column]);
  }
}

INSTANTIATE_TEST_SUITE_P(Catchment, WaterBalance,
                         testing::Values(Setting{"Daily", 1440, false, false},
                                         Setting{"HourlyWithWeights", 60, true, false},
                                         Setting{"SimpleSoil", 360, false, true}),
                         testing::PrintToStringParamName());

// In a dry October the meadow's roots withdraw every day from soil that is far from full: the
// written grids of the root zone must be those of the day's roots, or the room in the soil that
// the balance counts is a day behind.
TEST(WaterBalance, ClosesOnEveryDayWhileRootsWithdraw) {
  const Setting setting{"Daily", 1440, false, false};
  Catchment catchment({.first_day = {2003, 10, 1}, .days = 12});
  Prepare(catchment, setting);
  catchment.SetWeather("precipitation", 0.2);
  catchment.SetWeather("temperature", 18);
  catchment.Set("variable_grids", "soil_storage", "out/soil_storage.grd soil_storage 0 0.4");

  std::vector<std::vector<double>> unexplained;
  double precipitation = 0;
  for (int last = 5; last < 12; last += 3) {
    catchment.SetPeriod(catchment.dates.front(), catchment.dates[last]);
    catchment.Write();
    const Outcome outcome = RunProgram();
    ASSERT_EQ(outcome.exit_code, 0) << outcome.output;
    unexplained.emplace_back();
    for (int column = 0; column < std::ssize(kSubbasins); ++column) {
      const Ledger ledger(catchment, setting, column);
      const double in = ledger.Sum("precipitation");
      precipitation = std::max(precipitation, in);
      unexplained.back().push_back(in - ledger.Sum("etr") - ledger.Sum("runoff") -
                                   ledger.Storage());
    }
  }
  // What the balance leaves unexplained is the water at the start, whenever the run ends.
  for (std::size_t run = 1; run < unexplained.size(); ++run) {
    for (int column = 0; column < std::ssize(kSubbasins); ++column) {
      EXPECT_NEAR(unexplained[run][column], unexplained[0][column], 1e-4 * precipitation + 1e-3)
          << "subbasin " << kSubbasins[column] << ", run " << run;
    }
  }
}

// The soil takes its water from the canopy's throughfall in the same pass over the cells; the grid
// that is written still holds what left the canopy.
TEST(WaterBalance, TheCanopyPassesOnWhatItNeitherKeepsNorEvaporatesInEveryStep) {
  Catchment catchment({.step_minutes = 60, .days = 2});
  catchment.SetWeather("temperature", 15);
  catchment.SetWeather("precipitation", 30);  // mm an hour: more than the soil can take
  for (const char* result : {"throughfall", "ei", "si"}) {
    catchment.Set("interception_model", fmt::format("{} code", result), 2);
  }
  catchment.Set("snow_model", "snow_outflow code", 2);
  catchment.Write();
  const Outcome outcome = RunProgram();
  ASSERT_EQ(outcome.exit_code, 0) << outcome.output;

  const auto load = [](std::string_view name, int hour) {
    return LoadGrid(fmt::format("out/{}_1002.{:03}", name, hour)).rows;
  };
  double throughfall_sum = 0;  // mm
  for (int hour = 2; hour <= 24; ++hour) {
    const Rows water = load("snow_outflow", hour), throughfall = load("throughfall", hour),
               evaporation = load("ei", hour), storage = load("si", hour),
               stored_before = load("si", hour - 1);
    for (std::size_t r = 0; r < water.size(); ++r) {
      for (std::size_t c = 0; c < water[r].size(); ++c) {
        if (water[r][c] == kNodata) continue;
        const double kept = evaporation[r][c] + storage[r][c] - stored_before[r][c];
        ASSERT_NEAR(throughfall[r][c], water[r][c] - kept, 1e-4 + 1e-5 * water[r][c])
            << "row " << r << ", column " << c << ", hour " << hour;
        throughfall_sum += throughfall[r][c];
      }
    }
  }
  EXPECT_GT(throughfall_sum, 1e4);
}

}  // namespace
}  // namespace zoravi::test
