/*
 * Reads the file names and codes of an output from successive control file lines and derives the
 * settings of a layer from them.
 */
#include "framework/output/output_settings.h"

#include "framework/base/paths.h"

namespace zoravi {

ResultSettings ResultSettings::ForLayer(int layer) const {
  return {.grid = {LayerFileName(grid.file, layer), grid.write_code},
          .statistic = {LayerFileName(statistic.file, layer), statistic.statcode}};
}

GridOutputSettings ReadGridOutputSettings(SectionReader& section, std::string_view file_label,
                                          std::string_view code_label) {
  // Braced initializers are evaluated from left to right, so the line with the file name is read
  // before the one with the code.
  return {.file = section.ReadWord(file_label), .write_code = section.ReadInt(code_label)};
}

StatisticSettings ReadStatisticSettings(SectionReader& section, std::string_view label) {
  const std::optional<std::string_view> file = section.Word();
  const std::optional<int> statcode = section.Int();
  if (!file || !statcode) section.ControlFileError(label);
  // Word and Int do not finish the line as the Read functions do; without this call the next read
  // would start in the free text.
  section.RestOfLine();
  return {std::string(*file), *statcode};
}

ResultSettings ReadResultSettings(SectionReader& section, std::string_view file_label,
                                  std::string_view code_label, std::string_view statistic_label) {
  return {.grid = ReadGridOutputSettings(section, file_label, code_label),
          .statistic = ReadStatisticSettings(section, statistic_label)};
}

}  // namespace zoravi
