#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/process/process_module.h"
#include "framework/process/step_part.h"
#include "framework/process/subbasin_runoff.h"
#include "soil/infiltration.h"
#include "soil/soil_cells.h"

namespace zoravi {

/// Turns the water that reaches the ground into the runoff of each subbasin. The cells keep their
/// own stores (cell_balance.h) and share the saturated zone of their subbasin (subbasin_balance.h).
class SoilModel : public ProcessModule {
 public:
  static constexpr std::string_view kSection = "soil_model";

  /// The soil model with its infiltration; null when it is switched off. An infiltration that is
  /// not off has its grids even then, in `infiltration_without_soil`.
  static std::unique_ptr<SoilModel> Build(
      RunContext& run, const ParameterTables& tables,
      std::optional<InfiltrationWithoutSoilModel>& infiltration_without_soil);

  /// Without the infiltration.
  SoilModel(RunContext& run, ModuleSection& section, const ParameterTables& tables);

  void RunTimeStep(const ModelDate& date);
  /// The same in two parts, the infiltration and the soil, to share a walk with each other and with
  /// the parts that follow.
  StepPart InfiltrationStep(const ModelDate& date);
  StepPart BalanceStep(const ModelDate& date);
  void FlushBuffers();

  /// Writes the grids of the root zone, once the daily land-use update has changed them.
  void RecordRootZone(const ModelDate& date) { grids_.RecordRootZone(date); }

  /// The two outputs at the end of a run; a negative switch leaves both out.
  void WritePeakFlow();
  /// `more` follows the soil model's section: the sections that belong to it. The delayed baseflow
  /// comes last.
  void WriteStorageFile(std::string_view more = {}) const;

  /// Null unless the switch is 1.
  SubbasinRunoff* GetSubbasinRunoff() { return switch_value() == 1 ? &runoff_ : nullptr; }
  const StorageFile& storage_file() const { return storage_file_; }
  /// Its own subbasins, whatever the switch.
  const ZoneList& subbasins() const { return zoning_.list; }

 private:
  std::vector<SoilSubbasin> ReadSubbasins(SectionReader& section) const;
  void CheckGlacierSubbasins() const;
  void ReadDelayedBaseflow(std::string_view text);
  /// The start of a store in mm or as a share, from a cell and the parameters of its subbasin.
  using StartValue = std::function<float(Cell, const SoilParameters&)>;
  /// The grid of the storage file when the run reads one, else `start_value` on every cell.
  Grid StartGrid(const GridOutputSettings& output, const StartValue& start_value) const;
  SoilGrids AddGrids() const;
  void EndStep(const ModelDate& date);
  void SetRunoff(int subbasin, float runoff, const ModelDate& date);

  // In the order in which they are set up.
  SoilSettings settings_;
  Zoning zoning_;
  SoilInputs inputs_;
  FlowTimes flow_times_;
  SoilStatistics statistics_;
  std::vector<SoilSubbasin> subbasins_;
  StorageFile storage_file_;
  SoilGrids grids_;
  SubbasinRunoff runoff_;
  std::vector<float> old_deficits_;  // of the subbasins, before the step
  std::optional<SoilCells> cells_;
  std::optional<Infiltration> infiltration_;
};

}  // namespace zoravi
