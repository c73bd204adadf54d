/*
 * Builds a small soil model from default grids and control values that a test can change before it
 * starts the model. The constructor adds the grids, Start writes the values into a control file
 * text and builds the model from it, and Step sets the input water and runs one time step. Step,
 * runoff and Series need a model from Start. Grids and values live in the run and not in the
 * model, so Start can be called again after a change.
 */
#pragma once

#include <fmt/format.h>

#include <map>
#include <memory>
#include <string>

#include "soil/soil_model.h"
#include "support/test_run.h"

namespace zoravi::test {

/// A soil model on a small raster, in hourly steps. As it stands, its soil has a deficit of 100 mm
/// and 20 mm of room in the root zone, next to no baseflow, and no linear store to speak of.
class SoilRun : public TestRun {
 public:
  explicit SoilRun(const Rows& zones, const Rows& weights = {}) : TestRun(zones, weights) {
    AddGrid("zonegrid_soilmodel", zones);
    AddGrid(kElevationModel, 1000);
    AddGrid("hydraulic_conductivity", 2 / 3.6e6F);  // 2 mm per hour
    AddGrid("topographic_faktor", 5);
    // 0.8 of the 100 mm below are filled, which leaves the 20 mm of room.
    AddGrid("soil_storage", 0.8F);
    AddGrid("available_soil_moisture", 100);
    AddGrid("root_depth1", 1);
    AddGrid("soil_types", 1);
    AddGrid("fillable_porosity", 0.5);
    AddGrid("precipitation", 0);
    tables.soil.entries = {{.code = 4, .drainable_porosity = 0.18F, .suction = 100}};
    // The last subbasin's code remains, and that single column serves the subbasins before it as
    // well. A test with differing parameters has to set the codes and widen the rows itself.
    for (const ZoneRecord& zone : context.zones.list.records)
      values["codes"] = std::to_string(zone.code);
  }

  /// Sends all input water to the direct runoff.
  void CoverWithSnow() { AddGrid("snowstorage_solid", 50); }

  // Depths are in metres, and the lakes start without ponded water. Call it before Start, which
  // reads and converts these grids.
  void AddLakes(const Rows& codes, const Rows& depths) {
    AddGrid("lake_codes", codes);
    AddGrid("max_ponding_storage", depths);
    AddGrid("ponding_storage_top", 0);
  }

  SoilModel* Start() {
    // The control file is read by position, not by name, so the order of the lines here and in the
    // lists below must match the order in which the model reads them.
    std::string text = fmt::format("[soil_model]\n{}\n60\n{}\n", values["on"], values["method"]);
    for (const char* name : {"sd", "suz", "sif", "sbia", "nfkia", "ssp", "qd", "qi"}) {
      text += fmt::format("{}.grd\n3\n", name);
    }
    text += "peak.grd\n";
    for (const char* name : {"qd", "qi", "qb", "qbb", "qg", "sb", "suz", "sif", "sd"}) {
      text += fmt::format("{}.txt 2001\n", name);
    }
    for (const char* line :
         {"codes", "m", "Tkorr", "Kkorr", "k_ELS_QD", "SHmax", "k_ELS_QI", "k_ELS_QBB", "alpha",
          "QBBini", "SUZini", "SDini", "Pgrenz", "Rrueck", "QDsnow", "read", "file"}) {
      text += values[line] + "\n";
    }
    SetControlFile(text + fmt::format("[infiltration_model]\n{}\n{}\nex.grd\n0\nex.txt 2001\n"
                                      "marker.grd\n0\n0\n[lake_model]\n{}\n{}\n",
                                      values["infiltration"], values["infiltration step"],
                                      values["lakes"], values["lake method"]));
    // Clears the result of an earlier Start before Build receives the variable again.
    infiltration_without_soil.reset();
    model = SoilModel::Build(context, tables, infiltration_without_soil);
    return model.get();
  }

  /// Gives the runoff by subbasin.
  std::vector<float> Step(float water, const ModelDate& date = {2001, 1, 1, 1}) {
    // The grid is filled anew for each step, because the model takes the runoff out of it.
    grid("precipitation").Fill(water);
    model->RunTimeStep(date);
    return runoff();
  }
  // Refers to the model's own vector, so a test can write to it, and the reference ends with the
  // model. With the switch at -1 there is no runoff to refer to.
  std::vector<float>& runoff() { return model->GetSubbasinRunoff()->runoff; }

  std::vector<std::vector<double>> Series(const std::string& file) {
    // Without the flush, values still held in the buffers would be missing from the file.
    model->FlushBuffers();
    return LoadSeries(file);
  }

  // A missing key would be added as an empty line and shift nothing but its own row. The codes are
  // filled in by the constructor, whose body runs after this initialiser. The tiny Tkorr
  // suppresses baseflow, and SDini 1 makes the start deficit equal to the 100 mm of soil moisture.
  std::map<std::string, std::string> values = {
      {"on", "1"},        {"method", "1"},       {"m", "0.05"},         {"Tkorr", "1e-20"},
      {"Kkorr", "1"},     {"k_ELS_QD", "0.002"}, {"SHmax", "20"},       {"k_ELS_QI", "10"},
      {"k_ELS_QBB", "2"}, {"alpha", "0.5"},      {"QBBini", "0.25"},    {"SUZini", "0"},
      {"SDini", "1"},     {"Pgrenz", "5"},       {"Rrueck", "0.1"},     {"QDsnow", "1"},
      {"read", "0"},      {"file", "state.txt"}, {"infiltration", "0"}, {"infiltration step", "60"},
      {"lakes", "1"},     {"lake method", "1"}};
  ParameterTables tables;
  std::unique_ptr<SoilModel> model;
  std::optional<InfiltrationWithoutSoilModel> infiltration_without_soil;
};

}  // namespace zoravi::test
