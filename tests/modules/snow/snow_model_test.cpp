/*
 * Runs the snow model on a raster of one row and four cells and checks its grids, its series
 * files, the glacier runoff it hands on and the errors it raises. A Valley sets up the run: it
 * fills a control file template with the values a test changes, adds the input grids and builds
 * the model on request or at the first step. Tests can therefore adjust grids, files and the
 * runoff target before the model is built. Each step then fills in uniform weather, and the
 * results are read back from the named grids or from the files written.
 */
#include "modules/snow/snow_model.h"

#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <random>

#include "support/expect_error.h"
#include "support/test_run.h"

namespace zoravi::test {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::FloatNear;
using testing::HasSubstr;

constexpr ModelDate kNoon{2001, 3, 18, 12};  // the seasonal factors are at their means
constexpr ModelDate kLastStep{2001, 12, 31, 24};
constexpr Cell kSlope{1, 1};
constexpr Cell kLake{1, 2};
constexpr Cell kIce{1, 3};
constexpr Cell kFirn{1, 4};

/// The lines of a control file, with commas for line ends and a name before each "=".
constexpr std::string_view kControlFile =
    "[snow_model],on=1,minutes=60,method=3,1,T0R=0.5,T0=0,CWH=0.1,CRFR=0.5,C0=2.4,2,0.5,0.001,"
    "3.8,5.8,0.4,0.9,"
    "rain.grd,3,rain.txt 2001,snow.grd,3,snow.txt 2001,days.grd,3,days.txt 2001,"
    "age.grd,3,age.txt 2001,albedo.txt 2001,out.grd,3,outflow=out.txt 2001,"
    "melt.grd,3,melt.txt 2001,solid.grd,3,liquid.grd,3,total.txt 2001,total.grd,3,read=0,"
    "section=[ice_firn],glacier_method=1,DDFice=9.6,4.8,2.4,1.2,0.001,Aice_max=0.003,0.0005,0.0015,"
    "kice=0,kfirn=0,ksnow=0,0.4,0.2,0.1,"
    "firn.grd,3,firn=firn.txt 2001,ice.grd,3,ice=ice.txt 2001,runoff.txt 2001,"
    "[lake_model],1,";

/// Other values for named lines.
using Changes = std::map<std::string, std::string>;

// Names before "=" exist only for these replacements and never reach the file. A change whose name
// matches no line is silently ignored, so a misspelt key leaves the default in force.
std::string ControlFileWith(const Changes& changes) {
  std::string text;
  std::istringstream lines{std::string(kControlFile)};
  for (std::string line; std::getline(lines, line, ',');) {
    if (const std::size_t equals = line.find('='); equals != std::string::npos) {
      const auto change = changes.find(line.substr(0, equals));
      line = change != changes.end() ? change->second : line.substr(equals + 1);
    }
    text += line + '\n';
  }
  return text;
}

/// Bare ground whose albedo is what `value` holds when a step begins.
class BareGround final : public LanduseAlbedo {
 public:
  BareGround(const Raster& raster, const float& value)
      : raster_(raster), value_(value), grid_(raster.NewGrid(kNodata)) {}

  // The value is copied once per step, so every row of a step sees the same albedo even if the
  // referenced variable changes later.
  void Begin(const ModelDate& /*date*/) override { of_step_ = value_; }
  void RenewRow(int row) override {
    // Cells outside the zones keep the nodata value that the grid was created with.
    ForEachValidCell(raster_, row, [&](Cell cell) { grid_[cell] = of_step_; });
  }
  const Grid& grid() const override { return grid_; }

 private:
  const Raster& raster_;
  const float& value_;
  float of_step_ = 0;
  Grid grid_;
};

/// Two land cells in subbasin 1 and a glacier, subbasin 7, that is three quarters ice.
struct Valley {
  explicit Valley(const Changes& changes = {}, const std::vector<std::string>& missing = {}) {
    const auto add = [&](const std::string& name, const Rows& values) {
      // An input listed as missing is simply not added, so the model itself has to notice its
      // absence.
      if (std::count(missing.begin(), missing.end(), name) == 0) run.AddGrid(name, values);
    };
    for (const char* name :
         {"albedo", "landuse1", "precipitation", "temperature", "temperature_night", "wind_speed",
          "vapor_pressure", "global_radiation", "ponding_storage"}) {
      add(name, {{0, 0, 0, 0}});
    }
    add("lake_codes", {{kNodata, 1, kNodata, kNodata}});
    add("ice_firn", {{kNodata, kNodata, 1, 2}});
    run.SetControlFile(ControlFileWith(changes));
  }

  void Build() {
    // Lake settings and the runoff target are handed over after construction, and both belong to
    // building: a target without the glacier's subbasin fails here, not in a later step.
    snow = run.Build<SnowModel>(ParameterTables(),
                                std::make_unique<BareGround>(run.context.raster, bare_albedo));
    snow->SetLakeSettings(ReadSnowLakeSettings(run.context, snow->name()));
    snow->SetGlacierRunoffTarget(&soil);
  }

  void Step(float temperature, float precipitation, const ModelDate& date = kNoon) {
    // Building as late as this lets a test change grids or write start files first.
    if (!snow) Build();
    run.grid("temperature").Fill(temperature);
    run.grid("precipitation").Fill(precipitation);
    snow->RunTimeStep(date);
  }

  float At(std::string_view grid, Cell cell) { return run.grid(grid)[cell]; }

  // The second row of numbers gives the cells' weights: ice has 3 of the glacier's 4, and the
  // glacier 4 of all 6. The model is declared last and so destroyed first, since its bare ground
  // refers to the raster and to `bare_albedo`.
  TestRun run{{{1, 1, 7, 7}}, {{1, 1, 3, 1}}};
  float bare_albedo = 0.2F;
  // -1 marks entries that no one has written. Subbasin 4 has no cells in the raster.
  SubbasinRunoff soil{.subbasins = {.records = {{1}, {4}, {7}}}, .runoff = {-1, -1, -1}};
  std::unique_ptr<SnowModel> snow;
};

/// Runs a hundred steps of random weather, in which snow comes and goes.
void ExpectWaterConserved(Valley& valley, float steps_per_day) {
  std::mt19937 random(1);
  const auto between = [&](float low, float high) {
    return std::uniform_real_distribution(low, high)(random);
  };
  valley.Build();
  int snowy_steps = 0;
  for (int step = 0; step < 100; ++step) {
    // The step overwrites this grid in place, so the balance needs a copy.
    const Grid before = valley.run.grid("snow_storage_total").Clone();
    // The first 15 of every 50 steps lie between -7 and 1 °C and the rest between 1 and 9 °C, so a
    // cover builds up and vanishes twice.
    const float temperature = between(-4, 4) + (step % 50 < 15 ? -3.F : 5.F);
    const float precipitation = step % 3 == 0 ? between(0, 20 / steps_per_day) : 0;
    valley.run.grid("temperature_night").Fill(temperature - 4);
    for (const char* name : {"wind_speed", "vapor_pressure", "global_radiation"}) {
      valley.run.grid(name).Fill(between(0, 8));
    }
    valley.Step(temperature, precipitation, {2001, 3, 18, 24});

    snowy_steps += valley.At("snowstorage_solid", kSlope) > 0;
    for (const Cell cell : {kSlope, kLake, kIce, kFirn}) {
      // Bare firn melts as well, and that water does not come from the sky.
      const bool firn_melts = cell.column == kFirn.column && before[cell] == 0 && temperature > 0;
      if (firn_melts) continue;
      const float storage = valley.At("snow_storage_total", cell);
      // What leaves plus what is stored must equal what fell. Water from a firn cell is reported
      // with the firn melt, hence the second term; melt from ice is left out, as it was never
      // precipitation. The tolerance is a few float roundings of the water involved.
      ASSERT_NEAR(valley.At("snowcover_outflow", cell) + valley.At("melt_from_firn", cell) +
                      (storage - before[cell]),
                  precipitation, 3e-7 * (before[cell] + precipitation))
          << "step " << step << ", column " << cell.column;
      ASSERT_GE(valley.At("snowstorage_solid", cell), 0);
      ASSERT_GE(valley.At("snowstorage_liquid", cell), 0);
    }
  }
  // Both bounds make sure that the balance was tested with and without snow.
  EXPECT_GT(snowy_steps, 20);
  EXPECT_LT(snowy_steps, 90);
}

TEST(SnowModel, ConservesWaterInEveryCell) {
  for (int method = 1; method <= std::ssize(kMeltMethodTraits); ++method) {
    for (const int minutes : {60, 1440}) {
      SCOPED_TRACE(fmt::format("method {}, {} minutes", method, minutes));
      // Alternating the glacier method covers both of them without doubling the runs.
      Valley valley(Changes{{"method", std::to_string(method)},
                            {"minutes", std::to_string(minutes)},
                            {"glacier_method", method % 2 == 0 ? "1" : "2"}});
      // Water stands on the lake throughout, so the balance includes precipitation that may not
      // settle there as snow.
      valley.run.grid("ponding_storage").Fill(100);
      ExpectWaterConserved(valley, 1440.F / static_cast<float>(minutes));
    }
  }
}

TEST(SnowModel, MeltsByTheRadiationOnTheSlopeAndRefreezes) {
  Valley valley;
  const Grid factor = ToGrid({{2, 0, 2, 2}});
  valley.Step(-5, 20);
  valley.snow->SetRadiationCorrectionGrid(&factor);
  valley.Step(3, 0);
  // The seasonal mean is (3.8 + 5.8) / 2 = 4.8 mm a day, or 0.2 an hour. The grid's 2 and 0 become
  // 0.5 + 0.5 * 2 = 1.5 and 0.5, so a cell without direct radiation still melts at half the rate.
  EXPECT_FLOAT_EQ(valley.At("snowstorage_liquid", kSlope), 3 * 1.5F * 0.2F);
  EXPECT_FLOAT_EQ(valley.At("snowstorage_liquid", kLake), 3 * 0.5F * 0.2F);
  // Glacier snow follows its own index and ignores the correction: 3 * 2.4 / 24.
  EXPECT_FLOAT_EQ(valley.At("snowstorage_liquid", kIce), 0.3F);

  // Refreezing takes 0.5 * 0.2 * 4 = 0.4 mm, with no radiation correction. The lake cell holds
  // only 0.3 mm and ends at zero, while water in glacier snow does not refreeze.
  valley.Step(-4, 0);
  EXPECT_THAT(ToRows(valley.run.grid("snowstorage_liquid"))[0],
              ElementsAre(FloatNear(0.9F - 0.4F, 1e-6), 0, FloatNear(0.3F, 1e-6), testing::_));
  EXPECT_EQ(&valley.snow->GetSolidSnowStorageGrid(), &valley.run.grid("snowstorage_solid"));
}

TEST(SnowModel, ADailyStepSnowsInTheNightAndMeltsByDay) {
  Valley valley(Changes{{"minutes", "1440"}, {"method", "1"}});
  const ModelDate date{2001, 6, 1, 24};
  const float day = DaylightFraction(date, valley.run.context.location, 24, 1440).day_fraction;
  valley.run.grid("temperature_night").Fill(-3);
  valley.Step(2, 30, date);

  // At -3 °C the night's share of the 30 mm falls as snow; by day, 2 °C brings rain and melts 2 *
  // 2.4 mm a day for the daylight fraction. The rate grids below show the day temperature's split
  // alone, hence no snow and 30 mm of rain.
  EXPECT_NEAR(valley.At("snowstorage_solid", kSlope), 30 * (1 - day) - 2 * 2.4 * day, 1e-5);
  EXPECT_EQ(valley.At("snow_rate", kSlope), 0);
  EXPECT_EQ(valley.At("rain_rate", kSlope), 30);
  EXPECT_EQ(valley.At("snowstorage_solid", kIce), 0) << "glaciers know no night";
}

TEST(SnowModel, NoSnowSettlesOnOpenWater) {
  Valley valley;
  // Without ponding the lake cell accepts snow, so a cover is there when the water appears.
  valley.Step(-5, 10);
  valley.run.grid("ponding_storage").Fill(1);
  valley.Step(-0.5F, 4);
  EXPECT_EQ(valley.At("snow_rate", kSlope), 4);
  EXPECT_EQ(valley.At("rain_rate", kLake), 4);
  // 0.5 * 0.2 * 0.5 = 0.05 mm refreeze.
  EXPECT_FLOAT_EQ(valley.At("snowstorage_solid", kLake), 10.05F);  // some of the rain freezes
}

TEST(SnowModel, TheCoverAgesByOneStepAtATimeOnAndOffGlaciers) {
  Valley valley;
  const auto expect_cover = [&](float days, float age, double albedo) {
    // One land and one glacier cell must agree, although their melt is calculated differently.
    for (const Cell cell : {kSlope, kIce}) {
      EXPECT_FLOAT_EQ(valley.At("days_snow", cell), days);
      EXPECT_FLOAT_EQ(valley.At("snow_age", cell), age);
      EXPECT_NEAR(valley.At("albedo", cell), albedo, 1e-6);
    }
  };
  // 5 mm are not yet enough for a snow cover: no snow day is counted and the ground's albedo
  // remains, though the age already runs.
  valley.Step(-5, 5);
  expect_cover(0, 1.F / 24, 0.2);
  valley.Step(-5, 1);
  // An age of 2 / 24 days at a decay of 0.12 a day gives exp(-0.01). The further 1 mm does not
  // make the snow fresh again.
  expect_cover(1.F / 24, 2.F / 24, 0.4 + 0.5 * std::exp(-0.01));
  // 1.1 mm at 1.5 °C do renew the surface; the same amount at 1.6 °C in the next step does not.
  valley.Step(1.5F, 1.1F);
  expect_cover(1.F / 24, 0, 0.9);
  valley.Step(1.6F, 1.1F);
  EXPECT_FLOAT_EQ(valley.At("snow_age", kSlope), 1.F / 24);
}

TEST(SnowModel, BareGroundTakesTheAlbedoOfTheLandUseInTheSameStep) {
  Valley valley;
  valley.Step(5, 0);
  EXPECT_FLOAT_EQ(valley.At("albedo", kSlope), 0.2F);
  // The model's bare ground refers to this member, so the new value takes effect at the next step
  // without rebuilding.
  valley.bare_albedo = 0.3F;
  valley.Step(5, 0);
  EXPECT_FLOAT_EQ(valley.At("albedo", kSlope), 0.3F);
}

TEST(SnowModel, TheRadiationIndexMeltsEachSurfaceWithItsOwnCoefficient) {
  Valley valley(Changes{{"glacier_method", "2"}});
  valley.run.grid("global_radiation").Fill(100);
  valley.Step(2, 0);
  // The melt factor gives 1.2 / 24 = 0.05 per hour and degree. Radiation adds 100 times the
  // seasonal mean of the coefficient, (0.001 + 0.003) / 2 for ice and (0.0005 + 0.0015) / 2 for
  // firn and snow.
  EXPECT_FLOAT_EQ(valley.At("melt_from_ice", kIce), 2 * (0.05F + 0.2F));
  EXPECT_FLOAT_EQ(valley.At("melt_from_firn", kFirn), 2 * (0.05F + 0.1F));
  valley.Step(-5, 10);
  valley.Step(2, 0);
  EXPECT_FLOAT_EQ(valley.At("snowstorage_solid", kIce), 10 - 2 * (0.05F + 0.1F));
  // Snow shields the ice below it completely.
  EXPECT_EQ(valley.At("melt_from_ice", kIce), 0);
}

TEST(SnowModel, GlacierRunoffPassesThreeStoragesWhateverTheStatistics) {
  for (const std::string statcode : {"2001", "0", "4024"}) {
    Valley valley(Changes{{"kice", "0"},
                          {"kfirn", "20"},
                          {"ksnow", "5"},
                          {"outflow", "out.txt " + statcode},
                          {"firn", "firn.txt " + statcode},
                          {"ice", "ice.txt " + statcode}});
    valley.Step(2, 4);
    valley.Step(2, 4);
    valley.snow->FlushBuffers();

    // A linear storage approaches its constant inflow exponentially, so two equal steps can be
    // written as one of double length.
    const auto after_two_steps = [](double start, double inflow, double recession) {
      return inflow + (start - inflow) * std::exp(-2 / recession);
    };
    // Ice melts 9.6 * 2 / 24 = 0.8 mm and, with a constant of 0, passes at once, whatever its
    // storage held. Firn water is the 4 mm of rain plus 0.4 mm of melt; rain on the ice goes
    // through the snow storage.
    const double runoff =
        0.75 * 0.8 + after_two_steps(0.2, 0.25 * (4 + 0.4), 20) + after_two_steps(0.1, 0.75 * 4, 5);
    EXPECT_THAT(valley.soil.runoff, ElementsAre(-1, -1, FloatNear(runoff, 1e-6))) << statcode;
    // The last column is the mean over the whole raster, where the glacier has 4 of 6 parts.
    EXPECT_THAT(LoadSeries("runoff.txt").back(),
                ElementsAre(0, DoubleNear(runoff, 1e-4), DoubleNear(runoff * 4 / 6, 1e-4)));
  }
}

TEST(SnowModel, WritesEveryStatistic) {
  Valley valley;
  valley.Step(2, 0);
  valley.Step(1, 48);
  valley.snow->FlushBuffers();

  struct Case {
    const char* file;
    const char* title;
    int step;
    int zone;
    double value;
  };
  // In the second step 12 mm of snow fall, of which 0.1 mm melt on the glacier.
  for (const Case& c : {
           // On ice 11.9 mm of snow hold 1.19 mm of water, so 12 - 11.9 + 36 - 1.19 = 34.91 mm
           // flow out. Firn water is booked elsewhere, which leaves 0.75 * 34.91 = 26.1825 for the
           // glacier.
           Case{"out.txt", "snow_melt_(effective_outflow_from_snow_cover)___", 1, 1, 26.1825},
           Case{"melt.txt", "snow_melt_only(effective_outflow_from_snow_cover)___", 1, 1, 26.1825},
           Case{"total.txt", "snow_storage_in_mm___", 1, 1, 13.09},
           Case{"days.txt", "snow_days____", 1, 0, 0.042},
           Case{"age.txt", "snow_age____", 0, 0, 0.042},
           Case{"snow.txt", "p_snow____", 1, 0, 12},
           Case{"rain.txt", "p_rain____", 1, 0, 36},
           Case{"albedo.txt", "albedo____", 1, 0, 0.9},
           Case{"firn.txt", "glacier_melt_from_firn_areas__", 0, 1, 0.1},
           Case{"ice.txt", "glacier_melt_from_ice_areas__", 0, 1, 0.6},
           Case{"runoff.txt", "glacier_melt_total(firn+ice)__", 0, 1, 0.7},
       }) {
    EXPECT_THAT(ReadText(c.file), HasSubstr(fmt::format("\n{}_submodel:snow_model\n", c.title)));
    // The values are as rounded in the files; 1 / 24 day reads 0.042.
    EXPECT_DOUBLE_EQ(LoadSeries(c.file).at(c.step).at(c.zone), c.value) << c.file;
  }
}

TEST(SnowModel, ContinuesFromTheGridsOfAnEarlierRun) {
  std::map<std::string, std::string> files;
  {
    Valley first(Changes{{"method", "1"}}, {"ice_firn"});
    first.Step(-5, 20);
    // This date makes the model write its grids, which are read back right after.
    first.Step(3, 0, kLastStep);
    for (const std::string name : {"solid", "liquid", "total", "days", "age", "snow", "rain"}) {
      files[name + ".grd"] = ReadText(name + ".grd");
    }
  }
  Valley second(Changes{{"method", "1"}, {"read", "1"}});
  // The files must be in place before the first step, as that builds the model and reads them.
  for (const auto& [name, bytes] : files) WriteText(name, bytes);
  second.Step(3, 0);
  // Each run melts 3 * 2.4 / 24 = 0.3 mm: 20 - 0.3 - 0.3 = 19.4, and the melt water stays in the
  // pack.
  EXPECT_FLOAT_EQ(second.At("snowstorage_solid", kSlope), 19.4F);
  EXPECT_FLOAT_EQ(second.At("snowstorage_liquid", kSlope), 0.6F);
  EXPECT_FLOAT_EQ(second.At("snow_age", kSlope), 2.F / 24);

  Valley damaged(Changes{{"read", "1"}});
  for (const auto& [name, bytes] : files) WriteText(name, bytes);
  WriteText("age.grd", AsciiGrid({{0, -1000, 0, 0}}));
  ExpectError([&] { damaged.Build(); }, 22, "age.grd, row 1, column 2: found -1000");
}

TEST(SnowModel, RaisesTheRainTemperatureToThatOfMelting) {
  for (const bool above : {false, true}) {
    Valley valley(Changes{{"T0", above ? "2" : "0.5"}});
    // With a melting temperature of 2 °C the rain temperature rises from 0.5 to 2 °C, so half of
    // the 8 mm is snow. Unraised, the transition would end at 1.5 °C and all would be rain.
    valley.Step(above ? 2 : 0.5F, 8);
    EXPECT_EQ(valley.At("snow_rate", kSlope), 4);
    const auto notice = HasSubstr("gesetzt !" + std::string(20, ' ') + '\n' + std::string(71, ' ') +
                                  '\n' + std::string(71, '-') + '\n');
    // The notice must appear when the value was raised and stay away when both temperatures are
    // equal.
    EXPECT_EQ(testing::Value(valley.run.messages.str(), notice), above);
  }
}

TEST(SnowModel, NeedsOnlyTheInputsOfItsMethod) {
  // Half a day is the longest step that needs no night temperature; 721 minutes are refused
  // without it below.
  Valley valley(Changes{{"method", "1"}, {"minutes", "720"}, {"section", "[other]"}, {"read", "2"}},
                {"wind_speed", "vapor_pressure", "temperature_night", "ice_firn"});
  // The corrected temperature takes precedence: at the 10 °C of the plain grid nothing would fall
  // as snow.
  valley.run.AddGrid("corr_temperature", -5);
  valley.Step(10, 3);
  // Without a glacier grid this cell is ordinary land, and the absent [ice_firn] section does not
  // matter.
  EXPECT_EQ(valley.At("snowstorage_solid", kIce), 3);
  EXPECT_EQ(valley.run.context.grids.FindGrid("melt_from_ice"), nullptr);
}

TEST(SnowModel, RefusesWhatItCannotWorkWith) {
  struct Case {
    Changes changes;
    std::string missing;
    int code;
    std::string text;
  };
  for (const Case& c : std::vector<Case>{
           {{{"method", "0"}}, "", 17, "line 4: found 0, expected a melt method from 1 to"},
           {{{"method", "9"}}, "", 17, "found 9"},
           {{{"CWH", "x"}}, "", 17, "CWH fuer snow_modelnot found!"},
           {{{"CWH", "-0.1"}}, "", 17, "found -0.1, expected a liquid water capacity of 0 or"},
           {{{"C0", "1e30"}}, "", 17, "found 1e+30"},
           {{{"DDFice", "-1.1e10"}}, "", 17, "found -11000000000, expected -1e+10 to 1e+10"},
           {{{"Aice_max", "1.1e7"}}, "", 17, "found 11000000, expected -1e+07 to 1e+07"},
           {{{"section", "[other]"}}, "", 17, "[ice_firn](EOF)"},
           {{{"glacier_method", "3"}}, "", 70, "must be 1 (t-index)\n or 2"},
           {{{"kfirn", "-1"}}, "", 17, "expected a recession constant"},
           {{}, "albedo", 33, "albedo not found"},
           {{}, "landuse1", 33, "landuse1 not found"},
           {{}, "temperature", 33, "corr_temperature or temperature"},
           {{}, "precipitation", 33, "precipitation not found"},
           {{{"method", "2"}}, "wind_speed", 33, "wind_speed not found"},
           {{{"method", "4"}}, "vapor_pressure", 33, "vapor_pressure not found"},
           {{{"minutes", "721"}}, "temperature_night", 33, "temperature_night not found"},
           {{{"glacier_method", "2"}}, "global_radiation", 33, "global_radiation not found"},
           {{}, "ponding_storage", 28, "no POND-Grid"},
       }) {
    // An empty name matches no grid, so those cases leave out nothing.
    Valley valley(c.changes, {c.missing});
    ExpectError([&] { valley.Build(); }, c.code, c.text);
  }
  // The limits themselves are still accepted.
  Valley limits({{"C0", "1e10"}, {"DDFice", "-1e10"}, {"Aice_max", "1e7"}});
  EXPECT_NO_THROW(limits.Build());
  Valley valley;
  // Removes subbasin 7, the glacier's, from the runoff target.
  valley.soil.subbasins.records.pop_back();
  ExpectError([&] { valley.Build(); }, 59, "the glacier subbasin 7");
}

}  // namespace
}  // namespace zoravi::test
