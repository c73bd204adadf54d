/*
 * Reads the settings of the interception from its control section. Braced initialisers are
 * evaluated from left to right, so the entries are read in the order listed.
 */
#include "modules/interception/interception_settings.h"

namespace zoravi {
namespace {

InterceptionMethod ReadMethod(SectionReader& section) {
  // A number other than 1 or 2 switches evaporation off and is not reported as an error.
  switch (section.ReadInt(" method for ")) {
    case 1:
      return InterceptionMethod::kTranspirationDemand;
    case 2:
      return InterceptionMethod::kWetCanopyDemand;
    default:
      return InterceptionMethod::kNoEvaporation;
  }
}

}  // namespace

InterceptionSettings ReadInterceptionSettings(SectionReader& section) {
  // Designated initialisers must follow the order of the struct's fields, so moving a field there
  // also changes the order of reading.
  return {
      .method = ReadMethod(section),
      .throughfall = ReadResultSettings(section, "Name des Abflussgrids fuer ",
                                        "Writegrid Abfluss fuer ", "Name des Qstatfiles fuer "),
      .evaporation = ReadResultSettings(section, "Name des EIgrids fuer ", "Writegrid EI fuer ",
                                        "Name des EIstatfiles fuer "),
      .storage = ReadResultSettings(section, "Name des SIgrids fuer ", "Writegrid SI fuer ",
                                    "Name des SIstatfiles fuer "),
      .film_depth = section.ReadFloat("SIdicke fuer "),
      .read_storage = section.ReadInt("Einleseparameter fuer Speichergrids fuer ") == 1,
  };
}

}  // namespace zoravi
