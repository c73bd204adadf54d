#include <fmt/core.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "app/application.h"
#include "framework/base/log.h"
#include "framework/base/signals.h"

namespace zoravi {
namespace {

void PrintBanner() {
  std::cout << fmt::format(
      "\n{:-<76}\n"
      "Zoravi v. {} (last change 2026-12-26, revision 1), built {}\n"
      "A grid-based model of the water balance and the discharge of catchments\n"
      "Written by the Zoravi developers.\n"
      "It comes without warranty: check its results against observations.\n"
      "\n"
      "The manual is in the folder docs of the source distribution.\n"
      "Please send questions and reports of faults to the project's maintainers.\n"
      "{:-<75}\n",
      "", "standard " ZORAVI_VERSION, BuildTime(), "");
}

/// The one place where failures are reported: the message, then the `stage` in which it arose.
/// Only the exit code is thrown on.
template <typename Work>
auto Reporting(std::string_view stage, Work work) {
  try {
    return work();
  } catch (const ModelError& error) {
    std::cout << error.what() << stage << " caught!\n";
    throw error.code();
  } catch (const std::exception& error) {
    std::cout << "unexpected failure: " << error.what() << '\n' << stage << " caught!\n";
    throw ExitCode::kUnexpected;
  }
}

ExitCode RunControlFile(const std::optional<std::string>& path) {
  const auto application = Reporting("exceptions in ModellApplication::init()", [&] {
    PrintBuildStamp(std::cout, "modappli");
    if (!path) {
      Fail(ExitCode::kUsage,
           "\nusage: zoravix <1.cntrl-file> [<2.cntrl-file> ... [n.cntrl-file]]\n");
    }
    return std::make_unique<Application>(*path, std::cin, std::cout);
  });
  const ExitCode result =
      Reporting("Exception in Modellapplication::run()", [&] { return application->Run(); });
  Reporting("Exception in Modellapplication::ClearMemory()", [&] { application->Finish(); });
  SetCtrlCState(CtrlC::kNoRun);
  return result;
}

/// Threads that spin while they wait for work take the cores from others, and on a shared machine
/// from their own team: a step holds some twenty short parallel loops, and each one ends only when
/// its last thread has been given a core. The OpenMP runtime reads its settings before main, so
/// the program starts itself once more with sleeping threads, unless the user has chosen.
void WaitPassivelyUnlessChosen(char* argv[]) {
  if (std::getenv("OMP_WAIT_POLICY") != nullptr) return;
  setenv("OMP_WAIT_POLICY", "passive", 1);
  execv("/proc/self/exe", argv);  // returns only when it fails, and then the run goes on as it is
}

}  // namespace
}  // namespace zoravi

int main(int argc, char* argv[]) {
  using zoravi::ExitCode;
  zoravi::WaitPassivelyUnlessChosen(argv);
  zoravi::PrintBanner();
  try {
    ExitCode result = argc < 2 ? zoravi::RunControlFile(std::nullopt) : ExitCode::kSuccess;
    for (int k = 1; k < argc; ++k) result = zoravi::RunControlFile(argv[k]);
    std::cout << "exitcode " << static_cast<int>(result) << '\n';
    return static_cast<int>(result);
  } catch (const ExitCode failure) {
    const int code = static_cast<int>(failure);
    std::cout << "Execption " << code << " caught at top level!\n"
              << "Program aborted with exit code " << code << '\n';
    return code;
  }
}
