/*
 * Compares the interpolation methods with values worked out independently: short formulas, a plane
 * that must come back unchanged, or a direct search over the stations. The method number picks the
 * code under test: 1 is inverse distance, 2 regression, 3 the blend of both, 4 Thiessen, 5 and 6
 * bilinear, 7 and 8 splines, 9 listed grids; 6 and 8 add gradients from a second file. Many tests
 * sample a field at the stations, write the values as records, call Start and Step, and let
 * ExpectField compare the grid with the field at the cells.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

#include "framework/grid/walk.h"
#include "meteo/methods/cubic_spline.h"
#include "meteo_run.h"
#include "support/expect_error.h"

namespace zoravi::test {
namespace {

using testing::ElementsAre;
using testing::FloatEq;
using testing::HasSubstr;
using testing::Optional;

using Field = std::function<float(Position)>;

float Plane(Position at) { return 3 + 0.01 * at.x - 0.02 * at.y; }

/// Stations row by row from the south-west, turned anticlockwise about the first.
std::vector<Position> Mesh(Position first, int size, double spacing, double degrees = 0) {
  const double cosine = std::cos(degrees * std::numbers::pi / 180);
  const double sine = std::sin(degrees * std::numbers::pi / 180);
  std::vector<Position> stations;
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      // Column i runs along the turned x axis and row j along the turned y axis: at 90 degrees the
      // second station lies north of the first.
      stations.push_back({first.x + spacing * (i * cosine - j * sine),
                          first.y + spacing * (i * sine + j * cosine)});
    }
  }
  return stations;
}

std::vector<float> Sample(const std::vector<Position>& stations, const Field& field) {
  std::vector<float> values;
  // The values keep the order of the stations, since a record is matched to its header by column.
  for (const Position station : stations) values.push_back(field(station));
  return values;
}

void ExpectField(MeteoRun& run, const Field& field, float tolerance = 1e-4) {
  ForEachValidCellInOrder(run.context.raster, [&](Cell cell) {
    EXPECT_NEAR(run.grid("temperature")[cell], field(run.PositionOf(cell)), tolerance)
        << PlaceOf("the grid", cell);
  });
}

TEST(InverseDistance, WeighsTheValidStationsWithinReach) {
  // The valid stations are 100 m and 200 m away, which with power 2 weighs them 4 to 1. A station
  // exactly at the maximum distance still counts. The power 2.0005 is treated as 2; taken as it
  // stands it would give about 11.9994 instead of 12.
  const std::pair<Variable, double> cases[] = {
      {{}, (10 * 4 + 20) / 5.0},
      {{.weight = 1}, (10 * 2 + 20) / 3.0},
      {{.weight = 1.5}, (10 * std::sqrt(8) + 20) / (std::sqrt(8) + 1)},
      {{.max_distance = 200}, 12},
      {{.max_distance = 199}, 10},
      {{.weight = 1, .max_distance = 199}, 10},
      {{.weight = 1.5, .max_distance = 199}, 10},
      {{.weight = 2.0005, .max_distance = 200}, 12},
      {{.max_distance = 99}, -9999},
      // The station at 200 m lies on the main axis, and so counts as 100 m away.
      {{.slope = 53.130102, .ratio = 0.5}, 15}};
  for (const auto& [variable, mean] : cases) {
    MeteoRun run;
    // The gap belongs to the nearest station, which would dominate the mean if it were not left
    // out.
    WriteStations({{-80, 60}, {1, 1}, {120, 160}}, {{10, kGap, 20}});
    const Interpolator& interpolator = run.Start({variable});
    // A point without a value gives an empty optional, a cell gives -9999; value_or makes them
    // comparable.
    EXPECT_NEAR(interpolator.InterpolateAtPoint(0, 0, 0).value_or(-9999), mean, 1e-5);
    EXPECT_NEAR(run.Step()[0][0], mean, 1e-5) << variable.Text();
  }
}

TEST(InverseDistance, CoversLongBrokenRowsAndCountsAStationOnTheCellAsOneMetreAway) {
  Rows zones(2, std::vector<float>(75, 1));
  zones[0][0] = zones[0][40] = kNodata;
  MeteoRun run(zones);
  WriteStations({{0, 0}, {0.5, 0}, {7000, 300}}, {{10, 20, 30}});
  run.Start({{}});
  const Rows grid = run.Step();

  // The cell at (0, 0) weighs its own station as 1 m away, so 1, and the one at 0.5 m as 1 / 0.25
  // = 4: (10 + 20 * 4) / 5 = 18. The floor of 1 m is thus not applied to the 0.5 m.
  EXPECT_NEAR(grid[1][0], 18, 1e-5);
  EXPECT_EQ(grid[0][40], kNodata);
  ExpectField(run, [](Position at) {
    const double a = at == Position{} ? 1 : 1 / SquaredDistance(at, {0, 0});
    const double b = 1 / SquaredDistance(at, {0.5, 0});
    const double c = 1 / SquaredDistance(at, {7000, 300});
    return (10 * a + 20 * b + 30 * c) / (a + b + c);
  });
}

TEST(InverseDistance, TurnsCellsAndStationsAlike) {
  MeteoRun run(3, 3);
  // Seen from the middle cell, one lies along the main axis and one across it.
  WriteStations({{300, 300}, {0, 200}}, {{10, 20}});
  // The first station is 283 m away along the main axis, which the ratio halves to 141 m; the
  // second is 141 m away across it. Equal distances give 15.
  const Interpolator& interpolator = run.Start({{.slope = 45, .ratio = 0.5}});
  EXPECT_NEAR(*interpolator.InterpolateAtPoint(100, 100, 0), 15, 1e-4);
  EXPECT_NEAR(run.Step()[1][1], 15, 1e-4);
  // The grid keeps the turned coordinate without the ratio, about 141.4 and not half of it.
  EXPECT_NEAR((run.grid("CoordXRot_temperature")[{2, 2}]), 100 * std::sqrt(2), 1e-3);
}

TEST(InverseDistance, VariablesWithStationsAtTheSamePlacesShareTheirWeights) {
  // In a single row, each thread that computes sums takes the same row in the next walk.
  MeteoRun run(1, 7);
  const std::vector<Position> stations = {{-80, 60}, {310, 420}, {650, 90}};
  // In the first step one file has a gap and in the second step the other. Shared weights must
  // therefore still respect the gaps of each file and be renewed between steps.
  const Rows first = {{10, kGap, 20}, {1, 2, 3}};
  const Rows second = {{5, 6, 7}, {kGap, 8, 9}};
  WriteStations(stations, first, "first.txt");
  WriteStations(stations, second, "second.txt");
  // A variable with a scenario walks over the rows after those before it, and the others of this
  // step go with it: "d" takes its sums in a later walk than "a".
  const std::string add_two = "1\n1\n1\n0 0 2 2 2 2 2 2 2 2 2 2 2 2 remark";
  run.Start({{.name = "a", .station_files = "first.txt"},
             {.name = "b", .station_files = "second.txt"},
             {.name = "g", .station_files = "first.txt", .scenario = add_two},
             {.name = "c", .station_files = "second.txt", .weight = 3},
             {.name = "d", .station_files = "first.txt"},
             {.name = "e", .station_files = "second.txt", .weight = 20},
             {.name = "f", .station_files = "second.txt", .weight = 20}});
  const auto mean = [&](const std::vector<float>& values, double power, Position at) {
    double weights = 0;
    double sum = 0;
    for (std::size_t k = 0; k < stations.size(); ++k) {
      if (values[k] == kGap) continue;
      // The power is halved because the distance is already squared.
      const double weight = std::pow(std::max(1.0, SquaredDistance(stations[k], at)), -power / 2);
      weights += weight;
      sum += weight * values[k];
    }
    return sum / weights;
  };
  for (int step = 0; step < 2; ++step) {
    run.Step();
    ForEachValidCellInOrder(run.context.raster, [&](Cell cell) {
      const Position at = run.PositionOf(cell);
      EXPECT_NEAR(run.grid("a")[cell], mean(first[step], 2, at), 1e-4) << PlaceOf("a", cell);
      EXPECT_NEAR(run.grid("g")[cell], mean(first[step], 2, at) + 2, 1e-4) << PlaceOf("g", cell);
      EXPECT_NEAR(run.grid("b")[cell], mean(second[step], 2, at), 1e-4) << PlaceOf("b", cell);
      EXPECT_NEAR(run.grid("c")[cell], mean(second[step], 3, at), 1e-4) << PlaceOf("c", cell);
      EXPECT_NEAR(run.grid("e")[cell], mean(second[step], 20, at), 1e-4) << PlaceOf("e", cell);
      // Equal input must give equal bits, even when the sums are taken in different walks; hence
      // no tolerance here.
      EXPECT_EQ(run.grid("d")[cell], run.grid("a")[cell]) << PlaceOf("d", cell);
      EXPECT_EQ(run.grid("f")[cell], run.grid("e")[cell]) << PlaceOf("f", cell);
    });
  }
}

TEST(InverseDistance, HighAndNegativePowersKeepTheMeanOfTheStationsInReach) {
  // Seen from the cell, the stations lie 4 km and 6 km away. Powers such as these take the weights
  // out of the range of a float, but not their mean.
  const auto mean = [](double power) {
    // Dividing both weights by that of the nearer station leaves 1 and this ratio, which stays in
    // range: for power 20 it is about 0.0003, while 4000 to the power -20 is far below the
    // smallest float.
    const double ratio = std::pow(4000.0 / 6000.0, power);
    return (10 + 20 * ratio) / (1 + ratio);
  };
  const std::pair<Variable, double> cases[] = {{{.weight = 12}, mean(12)},
                                               {{.weight = 20}, mean(20)},
                                               {{.weight = -20}, mean(-20)},
                                               {{.weight = 300}, 10},
                                               {{.weight = -300}, 20},
                                               {{.weight = 1e30}, 10},
                                               {{.weight = 20, .max_distance = 5000}, 10},
                                               {{.weight = -20, .max_distance = 5000}, 10},
                                               {{.weight = 20, .max_distance = 3000}, -9999}};
  for (const auto& [variable, expected] : cases) {
    MeteoRun run;
    WriteStations({{0, -4000}, {0, 6000}}, {{10, 20}});
    const Interpolator& interpolator = run.Start({variable});
    EXPECT_NEAR(interpolator.InterpolateAtPoint(0, 0, 0).value_or(-9999), expected, 1e-5);
    EXPECT_NEAR(run.Step()[0][0], expected, 1e-5) << variable.Text();
  }

  // Where the weights stay in range, they are added up in single precision as before.
  MeteoRun run;
  WriteStations({{0, -400}, {0, 600}}, {{10, 20}});
  run.Start({{.weight = 3}});
  const double near = std::pow(400.0, -3);
  const double far = std::pow(600.0, -3);
  // The comparison below is exact, so the roundings matter: the nearer weight is cut to a float,
  // the farther is added and the sum cut again, while the weighted values are summed in double.
  const float weight_sum = static_cast<float>(static_cast<float>(near) + far);
  EXPECT_EQ(run.Step()[0][0], static_cast<float>((near * 10 + far * 20) / weight_sum));
}

TEST(Thiessen, FollowsTheGapsFromStepToStep) {
  MeteoRun run(7, 9);
  const std::vector<Position> stations = {{0, 0}, {200, 0}, {450, 310}, {800, 600}, {90, 520}};
  std::mt19937 chance(1);
  Rows records;
  for (int day = 0; day < 30; ++day) {
    std::vector<float>& values = records.emplace_back();
    for (int k = 0; k < 5; ++k) {
      // Every third day repeats the gaps of the day before with new values, so an unchanged
      // pattern is tested as well as a changed one. Station 0 has no gaps, which leaves a valid
      // station each day and gives the search below its start.
      const bool gap = day % 3 == 2 ? records[day - 1][k] == kGap : k > 0 && chance() % 2 == 0;
      // The last digit of a value names its station, the digits before it the day.
      values.push_back(gap ? kGap : 10 * day + k);
    }
  }
  WriteStations(stations, records);
  run.Start({{.method = 4}});
  for (const std::vector<float>& values : records) {
    run.Step();
    ExpectField(run, [&](Position at) {
      int nearest = 0;  // of equally near stations the last
      for (int k = 1; k < 5; ++k) {
        if (values[k] == kGap) continue;
        if (SquaredDistance(at, stations[k]) <= SquaredDistance(at, stations[nearest])) nearest = k;
      }
      return values[nearest];
    });
  }
}

TEST(Regression, TakesTheLineOfTheHeightZoneAndShiftsItByTheTrend) {
  MeteoRun run(1, 4);
  run.grid(kElevationModel) = ToGrid({{400, 500, 1500, 1600}});
  // The heights 500 and 1500 m themselves belong to the middle line: 5 - 0.007 * 500 = 1.5. The
  // first record has kGap in ninth place and no trend. In the second, the shift is 3 + 0.01 * x +
  // 1 * y less the first intercept, 2: at x = 0 it is 1, so -0.4 becomes 0.6.
  WriteRegression({{2, -0.006, 500, 5, -0.007, 1500, 10, -0.004, kGap, 1, 1},
                   {2, -0.006, 500, 5, -0.007, 1500, 10, -0.004, 3, 0.01, 1}});
  const Interpolator& interpolator = run.Start({{.method = 2}});
  const auto near = [](float value) { return testing::FloatNear(value, 1e-5); };

  EXPECT_THAT(run.Step()[0], ElementsAre(near(-0.4), near(1.5), near(-5.5), near(3.6)));
  // Step has moved on, so this uses the second record: 3.6 + (3 + 1 + 7 - 2) = 12.6.
  EXPECT_THAT(interpolator.InterpolateAtPoint(100, 7, 1600), Optional(near(12.6)));
  EXPECT_THAT(run.Step()[0], ElementsAre(near(0.6), near(3.5), near(-2.5), near(7.6)));
}

TEST(Regression, BlendsRegions) {
  MeteoRun run({{1, 1, 1, kNodata, kNodata, 1}});
  run.regions.centres = {{.code = 3, .mean_row = 1, .mean_column = 2.5},
                         {.code = 7, .mean_row = 1, .mean_column = 4.5}};
  run.AddGrid("regression_regions", {{3, 3, 7, kNodata, kNodata, 7}});
  run.AddGrid("regression_weights1", {{1, 0.75, 0.5, kNodata, kNodata, 1}});
  run.AddGrid("regression_regions2", {{0, 7, 3, kNodata, kNodata, 0}});
  run.AddGrid("regression_weights2", {{0, 0.25, 0.5, kNodata, kNodata, 1e-7}});
  WriteRegression({OneLine(10), OneLine(11)}, "a.txt");
  WriteRegression({OneLine(30), OneLine(kGap)}, "b.txt");
  const Interpolator& interpolator = run.Start({{.method = 2, .regression_files = "a.txt\nb.txt"}});

  // x = 150 falls in the second column, with 0.75 * 10 + 0.25 * 30 = 15.
  EXPECT_EQ(interpolator.InterpolateAtPoint(150, 0, 0), 15);
  EXPECT_EQ(interpolator.InterpolateAtPoint(450, 0, 0), 30) << "outside, as is the nearest centre";
  // The centres are read at each call, so a change after Start counts. The nearest is now at
  // column 2.9, which is cut to 2 and gives 15; rounded to 3 it would give 20.
  run.regions.centres[0].mean_column = 2.9;
  run.regions.centres[1].mean_column = 6;
  EXPECT_EQ(interpolator.InterpolateAtPoint(350, 0, 0), 15) << "the blend at the nearest centre";

  EXPECT_THAT(run.Step()[0], ElementsAre(10, 15, 20, kNodata, kNodata, 30));
  // Region 7 has a gap now. Where it is the main region, in the third and the last column, the
  // cell repeats its value; where it is the second one, the cell has no value.
  EXPECT_THAT(run.Step()[0], ElementsAre(11, -9999, 20, kNodata, kNodata, 30));
  EXPECT_FALSE(run.goes_on);
  run.weather->FlushBuffers();
  EXPECT_THAT(
      ReadText("temperature.stat"),
      HasSubstr("with regression from  a.txt, b.txt, zones from zones.asc, control file: "));
}

TEST(Blend, TakesWhicheverPartHasAValueAndReportsCellsOutOfReach) {
  MeteoRun run(1, 2);
  run.context.meteo_messages = true;
  WriteStations({{0, 10}, {0, -10}}, {{10, 30}, {10, 30}, {7, 7}});
  WriteRegression({OneLine(-1, 0.005), OneLine(kGap), OneLine(4)});
  const Interpolator& interpolator = run.Start({{.method = 3, .max_distance = 50}});

  // The line gives -1 + 0.005 * 1000 = 4 and the stations, equally far away, give 20. The fraction
  // 0.25 is the share of the stations: 0.75 * 4 + 0.25 * 20 = 8.
  EXPECT_THAT(interpolator.InterpolateAtPoint(0, 0, 1000), Optional(FloatEq(8)));
  EXPECT_THAT(run.Step()[0], ElementsAre(FloatEq(0.75 * 4 + 0.25 * 20), FloatEq(4)));
  EXPECT_THAT(run.messages.str(),
              testing::EndsWith("\nx=100, y=0 no station within the specified search radius!\n"));
  EXPECT_EQ(interpolator.InterpolateAtPoint(100, 0, 1000), std::nullopt);
  // The second record has no regression. The near cell takes the stations alone, and the one at x
  // = 100, out of their reach, has nothing left.
  EXPECT_THAT(run.Step()[0], ElementsAre(FloatEq(20), -9999));
  EXPECT_THAT(run.Step()[0], ElementsAre(7, 7)) << "stations that agree decide alone";
}

TEST(StationNetwork, FindsItsDirectionAndSpacing) {
  // The direction comes from the first station to the second. Steep ones are turned by 90 degrees,
  // so 60 becomes -30 and 90 becomes 0; a mesh in line with the axes has the ratio 1.
  const std::pair<double, float> slopes[] = {{30, 30}, {60, -30}, {-2, -2}, {0, 0}, {90, 0}};
  for (const auto& [degrees, slope] : slopes) {
    const std::vector<Position> mesh = Mesh({5, 5}, 2, 1000, degrees);
    const Anisotropy found = DetectAnisotropy(std::span(mesh).first(2));
    EXPECT_NEAR(found.slope, slope, 1e-4) << degrees;
    EXPECT_EQ(found.ratio, slope == 0 ? 1 : 0.995F);
  }
  const std::vector<Position> stations = {{0, 0}, {100, 0}, {400, 0}};
  // The steps of 100 and 300 m average 200. In the other direction no two stations differ, which
  // gives -9999.
  EXPECT_EQ(AverageStationDistances(stations).eastward, 200);
  EXPECT_EQ(AverageStationDistances(stations).northward, -9999);
}

TEST(MeshMethods, ReproduceAPlane) {
  struct Case {
    int method;
    std::vector<Position> stations;
    float tolerance;
  };
  // On a turned mesh a cell takes the spline's value up to a cell size away.
  const Case cases[] = {{5, Mesh({-300, -200}, 4, 500), 1e-4},
                        {5, Mesh({-400, -1100}, 6, 500, 20), 1e-3},
                        {7, Mesh({-300, -200}, 4, 500), 1e-4},
                        {7, Mesh({-30000, -30000}, 4, 16000), 1e-3},
                        {7, Mesh({-400, -1100}, 6, 500, 20), 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    MeteoRun run(9, 10);
    WriteStations(c.stations, {Sample(c.stations, Plane)});
    // With a reach of 1 m, inverse distance cannot quietly fill cells that the mesh method leaves
    // out.
    run.Start({{.method = c.method, .max_distance = 1}});
    run.Step();
    ExpectField(run, Plane, c.tolerance);
  }
}

TEST(MeshMethods, AddTheGradientsEvenWhereTheFirstFileIsUniform) {
  const std::vector<Position> stations = Mesh({-100, -100}, 3, 300);
  // At 1000 m a gradient of x * 1e-5 adds x * 0.01. The second record of the first file is uniform
  // and must still get this share; the third is a gap in all stations and repeats the result.
  const std::vector<float> gradients = Sample(stations, [](Position at) { return at.x * 1e-5; });
  const std::vector<float> fives(9, 5);
  for (const int method : {6, 8}) {
    MeteoRun run(4, 4);
    WriteStations(stations, {Sample(stations, Plane), fives, std::vector<float>(9, kGap)});
    WriteStations(stations, {gradients, gradients, gradients}, "gradients.txt");
    run.Start({{.method = method, .station_files = "stations.txt\ngradients.txt"}});
    run.Step();
    ExpectField(run, [](Position at) { return Plane(at) + at.x * 0.01; });
    for (int step = 2; step <= 3; ++step) {
      run.Step();
      ExpectField(run, [](Position at) { return 5 + at.x * 0.01; });
    }
  }
}

TEST(Bilinear, TakesTheResidualsAloneWhereTheGradientsHaveNoValue) {
  MeteoRun run(4, 4);
  const std::vector<Position> stations = Mesh({-100, -100}, 3, 300);
  std::vector<float> lone_residual(9, kGap);
  // The last station is the north-east corner at (500, 500), beyond the cells, which end at (300,
  // 300).
  lone_residual[8] = 1;
  WriteStations(stations, {Sample(stations, Plane), Sample(stations, Plane), lone_residual});
  const std::vector<float> gradients(9, 0.002F);
  WriteStations(stations, {std::vector<float>(9, kGap), gradients, gradients}, "gradients.txt");
  const Interpolator& six =
      run.Start({{.method = 6, .station_files = "stations.txt\ngradients.txt", .max_distance = 1}});

  EXPECT_THAT(six.InterpolateAtPoint(100, 100, 0), Optional(FloatEq(Plane({100, 100}))));
  run.Step();
  ExpectField(run, Plane);
  run.Step();
  ExpectField(run, [](Position at) { return Plane(at) + 1000 * 0.002F; });
  // No residual within reach: the cells have no value, whatever the gradients say.
  run.Step();
  ExpectField(
      run, [](Position) { return -9999; }, 0);
}

TEST(MeshMethods, FallBackOnInverseDistanceBesideAGap) {
  const std::vector<Position> stations = Mesh({0, 0}, 4, 400);
  std::vector<float> values = Sample(stations, Plane);
  values[0] = -999;
  for (const int method : {5, 7}) {
    MeteoRun run(8, 15);
    WriteStations(stations, {values});
    run.Start({{.method = method, .bound = 900}, {.name = "weighted", .bound = 900}});
    run.Step();
    ExpectField(run, [&](Position at) {
      const Cell cell{8 - static_cast<int>(at.y / 100), static_cast<int>(at.x / 100) + 1};
      // The gap at (0, 0) spoils the mesh square up to 400 m, and the mesh ends at x = 1200. There
      // the cells must equal the second variable, which uses plain inverse distance with the same
      // bound.
      const bool covered = (at.x >= 400 || at.y >= 400) && at.x < 1200;
      return covered ? Plane(at) : run.grid("weighted")[cell];
    });
  }
}

TEST(Bilinear, WeighsItsFourCorners) {
  MeteoRun run({{kNodata, 1}});
  const std::vector<Position> stations = Mesh({0, 0}, 2, 1000);
  WriteStations(stations, {{1000, 100, 10, 1}});
  WriteStations(stations, {{2, 2, 2, 2}}, "gradients.txt");
  run.Start({{.method = 5},
             {.name = "six", .method = 6, .station_files = "stations.txt\ngradients.txt"}});
  // The point is at 0.25 and 0.3 of the mesh width, so the corners weigh 0.75 * 0.7, 0.25 * 0.7,
  // 0.75 * 0.3 and 0.25 * 0.3.
  const float value = 0.525 * 1000 + 0.175 * 100 + 0.225 * 10 + 0.075;
  const Interpolator& six = *run.weather->Find("six");

  EXPECT_THAT(run.weather->Find("temperature")->InterpolateAtPoint(250, 300, 7),
              Optional(FloatEq(value)));
  // The gradient is multiplied by the elevation grid's 1000 and not by the 7 passed in. The
  // altitude passed in counts where the cell has no elevation, as in the next check.
  EXPECT_THAT(six.InterpolateAtPoint(250, 300, 7), Optional(FloatEq(value + 2 * 1000)));
  EXPECT_NEAR(*six.InterpolateAtPoint(0, 0, 7), 1000 + 2 * 7, 0.01) << "a cell without elevation";
}

TEST(Spline, PassesThroughItsStationsAndBendsBetweenThem) {
  MeteoRun run({{1, 1, 1, 1, kNodata}, {1, 1, 1, 1, kNodata}, {1, 1, 1, 1, kNodata}});
  WriteStations(Mesh({0, 0}, 3, 200), {{0, 0, 0, 0, 16, 3, 0, 0, 0}, {0, 0, 0, 0, 16, 0, 0, 0, 0}});
  const Interpolator& interpolator = run.Start({{.method = 7}});
  // The point takes the value of the cell it falls in, here the one at (200, 200) with the station
  // of 16.
  EXPECT_EQ(interpolator.InterpolateAtPoint(290, 290, 0), 16);
  EXPECT_EQ(interpolator.InterpolateAtPoint(410, 210, 0), 3) << "a cell without coordinates";
  run.Step();

  // Half way up to a peak, the natural spline through 0, 1, 0 has 11/16.
  const Rows grid = run.Step();
  EXPECT_THAT(grid[0], ElementsAre(0, 11, 16, 11, kNodata));
  // The spline runs in both directions, so between four stations the factor applies twice: 16 *
  // 11/16 * 11/16 = 121/16.
  EXPECT_THAT(grid[1], ElementsAre(0, 121.0 / 16, 11, 121.0 / 16, kNodata));
}

TEST(Spline, NeedsAMeshOnlyToBeRectangular) {
  std::vector<Position> stations = Mesh({0, 0}, 3, 200);
  // No station, a single one and a single row all pass as a mesh; eight are a square of nine
  // without its last corner and are refused.
  for (const int count : {0, 1, 3, 8}) {
    MeteoRun run;
    const std::vector<Position> some(stations.begin(), stations.begin() + count);
    WriteStations(some, {std::vector<float>(count, 4)});
    if (count == 8) {
      ExpectError([&] { run.Start({{.method = 7}}); }, 70, "accepts only station meshs");
    } else {
      run.Start({{.method = 7}});
      EXPECT_FLOAT_EQ(run.Step()[0][0], count == 0 ? -9999 : 4);
    }
  }
}

TEST(CubicSpline, WithItsEndSlopesReproducesACubic) {
  // The nodes lie on the cube of x, whose slope 3 * x * x is 3 at the first and 75 at the last.
  std::vector<SplineNode> nodes = {{1, 1}, {2, 8}, {4, 64}, {5, 125}};
  SplineSecondDerivatives(nodes, {.first = 3, .last = 75});
  int hint = 0;
  EXPECT_FLOAT_EQ(EvaluateSplines(nodes, 4.5, hint), 4.5 * 4.5 * 4.5);
  // The hint now comes from a later interval, and the search must still find its way back.
  EXPECT_FLOAT_EQ(EvaluateSplines(nodes, 1.5, hint), 1.5 * 1.5 * 1.5);

  nodes[2].position = 2;
  // The message counts nodes from 1, so nodes[1] and nodes[2] appear as 2 and 3.
  ExpectError([&] { FitSplines(nodes); }, 82, "2 (index 2) \nand 2 (index 3)");
}

TEST(ListedGrids, AreReadScaledAndFilled) {
  MeteoRun run({{1, 1, kNodata}});
  // The five header lines may be empty but must be there. The x is the additional column before
  // the file name.
  WriteText("stations.txt", "\n\n\n\n\n2001 1 1 24 x a.asc\n2001 1 2 24 x b.asc remark\n");
  WriteText("a.asc", AsciiGrid({{1, 2, 3}}));
  WriteText("b.asc", AsciiGrid({{4, kNodata, kNodata}}));
  const Interpolator& interpolator =
      run.Start({{.method = 9, .station_files = "stations.txt AdditionalColumns=1", .scaling = 2}});

  EXPECT_EQ(interpolator.InterpolateAtPoint(0, 0, 0), std::nullopt);
  EXPECT_THAT(run.Step()[0], ElementsAre(2, 4, kNodata));
  // b.asc has a value in the first cell alone; the second is filled with the same 4 * 2 = 8. The
  // third lies outside the zones and stays empty, even where a.asc has a 3.
  EXPECT_THAT(run.Step()[0], ElementsAre(8, 8, kNodata));
  EXPECT_FALSE(run.goes_on);
}

}  // namespace
}  // namespace zoravi::test
