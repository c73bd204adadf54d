#pragma once

#include <fmt/core.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace zoravi {

/// Every code with which the program can end. Users' scripts rely on the numbers, some of which
/// serve several causes.
enum class ExitCode {
  kSuccess = 0,
  kInterruptedInLastStep = 1,
  kOutOfMemory = 1,
  kUnknownListedZone = 1,
  kBadSoilParameter = 1,
  kUsage = 2,
  kBadZoneCode = 3,
  kTooManyZones = 4,
  kFlowTimeLogNotOpened = 5,
  kBadFlowTimes = 6,
  kNoValidCell = 7,
  kBadParameter = 10,
  kControlFileNotClosed = 11,
  kGridTableFull = 12,
  kAlbedoGridMissing = 12,
  kStatisticNotOpened = 15,
  kStatisticNotWritten = 16,
  kControlFile = 17,
  kGridNotWritten = 18,
  kGridNotOpened = 21,
  kGridUnreadable = 22,
  kGridNotClosed = 23,
  kGridMeasuresDiffer = 24,
  kHoleTooBig = 25,
  kOutputGridNotOpened = 26,
  kOutputGridNotClosed = 27,
  kControlFileNotOpened = 28,
  kPondingGridMissing = 28,
  kBadLanduseTable = 29,
  kBadSoilTable = 29,
  kBadIrrigationTable = 29,
  kSoilLayerCountsDiffer = 30,
  kBadLayeredSoilRow = 30,
  kUnknownLanduseCode = 31,
  kUnknownIrrigationCode = 31,
  kUnknownSoilCode = 32,
  kGridMissing = 33,
  kBadRuleSection = 34,
  kNoRoutingDescription = 35,
  kBadReservoir = 35,
  kInflowFileEnded = 35,
  kInflowDateDiffers = 36,
  kRoutingFileNotOpened = 37,
  kRoutingInput = 38,
  kRoutingLineTooLong = 40,
  kUnknownSubbasin = 41,
  kBadInflow = 42,
  kNoRunoffToRoute = 43,
  kBadAbstraction = 44,
  kEvaporationMethodUnfit = 44,
  kMonthlyValuesMissing = 45,
  kEvaporationInputMissing = 46,
  kInfiltrationWithoutSoil = 47,
  kBadScenarioTable = 48,
  kMeteoFileUnreadable = 49,
  kMeteoFileNotClosed = 50,
  kStartDateNotFound = 51,
  kMeteoDatesDiffer = 52,
  kBadInterpolationMethod = 53,
  kBadAnisotropy = 54,
  kCapillaryRise = 55,
  kBadSubstance = 56,
  kTooManySubstances = 58,
  kSubstanceNamesClash = 59,
  kBadGlacierZone = 59,
  kFileAccess = 61,
  kEmptyFirstFlowTimeZone = 61,
  kTimeStepTooShort = 63,
  kBadCellSize = 64,
  kBadGlacierMethod = 70,
  kBadStationMesh = 70,
  kStoredStateMismatch = 71,
  kStationFilesDiffer = 73,
  kCellAreaGridMissing = 74,
  kSplineNodesCoincide = 82,
  kOutputListOrder = 97,
  kCancelled = 98,
  kStoppedByOperator = 99,
  kUnexpected = 103,
  kBadMultilayerTable = 110,
  kLanduseLayerCountsDiffer = 111,
  kBadDayOfYear = 150,
  kBadFixpointDay = 152,
  kBadMonth = 154,
  kTableRowUnreadable = 201,
  kTableWithoutData = 202,
  kBadLakeMethod = 211,
  kLakeSurfaceUneven = 213,
  kLakeMisplaced = 224,
  kLakeTable = 225,
  kInflowConnectedTwice = 300,
  kInflowFromOwnSubbasin = 301,
  kInflowNotConnected = 302,
  kAbstractionNotConnected = 303,
  kUnknownMultilayerCode = 311,
  kExternalGridUnreadable = 1001,
  kSemaphoreNotRemoved = 1001,
  kExternalGridNotRemoved = 1002,
  kUnknownCouplingName = 1004,
};

/// A failure that ends the program. The application prints what() as it stands, so the text brings
/// its own line ends.
class ModelError : public std::runtime_error {
 public:
  ModelError(ExitCode code, const std::string& message)
      : std::runtime_error(message), code_(code) {}

  ExitCode code() const { return code_; }

 private:
  ExitCode code_;
};

/// Throws a ModelError with a formatted message.
template <typename... Args>
[[noreturn]] void Fail(ExitCode code, fmt::format_string<Args...> format, Args&&... args) {
  throw ModelError(code, fmt::format(format, std::forward<Args>(args)...));
}

/// Turns down an input that the model cannot work with. `place` names the file and the section,
/// line or cell.
[[noreturn]] inline void Refuse(ExitCode code, std::string_view place, std::string_view found,
                                std::string_view expected) {
  Fail(code, "error in {}: found {}, expected {}\n", place, found, expected);
}

}  // namespace zoravi
