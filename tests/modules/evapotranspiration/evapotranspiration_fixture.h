/*
 * Sets up a complete evapotranspiration run from default grids, parameter tables and control file
 * lines, so that a test states only what differs. Changes are collected in `grids`, `lines` and
 * `tables` first; Start then writes them into the run and builds the module from them. Flood and
 * the calculations need that module, so they come after Start. Expect and the index operator read
 * the grids of the run, where the module leaves its results.
 */
#pragma once

#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <string>

#include "modules/evapotranspiration/evapotranspiration.h"
#include "support/test_run.h"

namespace zoravi::test {

/// A row of cells at the equator, where every day lasts twelve hours: 20 °C, half sunny, with
/// 600 Wh/m² of global radiation. A test changes `lines` and `grids` and then calls Start.
struct EvaporationRun {
  // The hour is the end of the step: with 1440 minutes, hour 24 covers the whole date.
  static constexpr ModelDate kNoon{2001, 1, 15, 12};
  static constexpr ModelDate kNight{2001, 1, 15, 2};
  static constexpr ModelDate kWholeDay{2001, 1, 15, 24};
  static constexpr Cell kCell{1, 1};
  static constexpr float kWithout = -77777;  // in `grids`: leaves the grid out

  using Lines = std::map<int, std::string>;
  using Grids = std::map<std::string, float>;

  // The members below are initialised before this body runs, so AddLayer can already write to
  // `grids` and `tables`. Each run therefore has layer 1, and layers added by a test start at 2.
  explicit EvaporationRun(const Rows& zones = {{1}}, const Rows& weights = {})
      : run(zones, weights) {
    run.context.location = {};
    AddLayer(3, 0.8F, 50, 5, 0.5F);
  }

  // Layers are numbered from 1, from the top down, and the number becomes part of each grid name.
  void AddLayer(float leaf_area, float cover, float dry, float wet, float roughness) {
    const int layer = ++layer_count;
    for (const auto& [name, value] : Grids{{"landuse", 1},
                                           {"root_depth", 1},
                                           {"leaf_area_index", leaf_area},
                                           {"vegetation_coverage_degree", cover},
                                           {"SurfaceCanopyResistance", dry},
                                           {"SurfaceIntercepResistance", wet},
                                           {"RoughnessLength", roughness}}) {
      grids[LayerGridName(name, layer)] = value;
    }
    // The entry is replaced with each layer so that it holds one land use code per layer: after
    // the second call, {1, 1}.
    tables.multilayer.entries = {
        {.landuse_codes = std::vector(layer, 1), .k_extinct = 0.4, .lai_scale = 12}};
  }
  void AddUndergrowth() { AddLayer(2, 0.9F, 70, 10, 0.1F); }
  void AddAbsentLayer() {
    AddLayer(kNodata, kNodata, kNodata, kNodata, kNodata);
    // AddLayer has just set the land use to 1, so it has to be overwritten. The layer keeps its
    // number and its grids, but they hold no data, unlike kWithout, which leaves a grid out.
    grids[LayerGridName("landuse", layer_count)] = kNodata;
  }

  // The changes are merged into the defaults, replacing entries of the same key. Grids have to be
  // in the run before Build.
  Evapotranspiration& Start(const Grids& other_grids = {}, const Lines& other_lines = {}) {
    for (const auto& [name, value] : other_grids) grids[name] = value;
    for (const auto& [name, value] : grids) {
      if (value != kWithout) run.AddGrid(name, value);
    }
    for (const auto& [line, text] : other_lines) lines[line] = text;
    std::string section = "[evapotranspiration]\n";
    // The map is sorted by key, so a line added by a test lands in its place whatever the order of
    // insertion. An entry such as 7 holds several lines and is replaced as a whole.
    for (const auto& line : lines) section += line.second + "\n";
    run.SetControlFile(section);
    module = run.Build<Evapotranspiration>(tables);
    return *module;
  }

  /// Makes every cell a lake.
  void Flood(float depth, float roughness = 0.01F) {
    module->SetLakeSettings({.switch_value = 1,
                             .albedo = 0.1F,
                             .roughness_length = roughness,
                             .codes = &run.AddGrid("lake_codes", 1),
                             .ponding = &run.AddGrid("ponding", depth)});
  }

  float& operator[](std::string_view grid) { return run.grid(grid)[kCell]; }

  /// Expects these values in every cell of the row.
  void Expect(const Grids& expected) {
    for (const auto& [name, value] : expected) {
      // The relative part allows for float arithmetic, the fixed part for values of 0: an expected
      // 0.25 may be off by about 8.5e-7.
      const auto close = testing::FloatNear(value, 1e-7F + 3e-6F * std::abs(value));
      EXPECT_THAT(ToRows(run.grid(name))[0], testing::Each(close)) << name;
    }
  }

  TestRun run;
  ParameterTables tables;
  int layer_count = 0;
  // Null until Start. Declared after the run and the tables, it is destroyed before them.
  std::unique_ptr<Evapotranspiration> module;
  Grids grids = {{std::string(kElevationModel), 1000},
                 {"temperature", 20},
                 {"temperature_night", 20},
                 {"air_humidity", 0.6F},
                 {"wind_speed", 2},
                 {"global_radiation", 600},
                 {"sunshine_duration", 0.5F},
                 {"albedo", 0.2F},
                 {"landuse", 1},
                 {"SurfaceEvaporationResistance", 300},
                 {"soil_storage", 0.7F},
                 {"available_soil_moisture", 100}};
  /// By line number; three lines for each output.
  Lines lines = {{1, "1"},
                 {2, "60"},
                 {3, "1"},
                 {4, "1 1 1 1 1 1\n1 1 1 1 1 1"},
                 {5, "0.25 9 9 9 9 9 9 9 9 9 9 9"},
                 {6, "0.6"},
                 {7, "etp.grd\n3\netp.txt 2001"},
                 {10, "etr.grd\n0\netr.txt 2001"},
                 {13, "evap.grd\n0\nevap.txt 2001"},
                 {16, "evar.grd\n0\nevar.txt 2001"},
                 {19, "snow.grd\n0\nsnow.txt 2001"},
                 {22, "eip.grd\n0\neip.txt 2001"},
                 {25, "rgex.txt 2001"},
                 {26, "0.25 0.75 0 0 free text"},
                 {27, "-0.2 1 0 0"},
                 {28, "0.8 0.05"},
                 {29, "2000"},
                 {30, "10 0 0 0 0 0 0 0 0 0 0 0"},
                 {31, "0.6 0.1"}};
};

}  // namespace zoravi::test
