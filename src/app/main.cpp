#include <fmt/core.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace
}  // namespace zoravi

/// Threads that spin while they wait for work take the cores from others, and on a shared machine
/// from their own team: a step holds half a dozen short parallel loops, and each one ends only when
/// its last thread has been given a core. So the threads sleep while they wait, unless the user has
/// chosen. The OpenMP runtime reads its settings as it is loaded, and the C library sets up the
/// environment only after that, so the program starts itself once more, with the setting added to
/// the environment that it was given. This runs before any library is set up, and before the
/// runtime binds the first thread to a core, which a new start would inherit.
extern "C" void WaitPassivelyUnlessChosen(int /*argc*/, char** argv, char** envp) {
  constexpr std::string_view kSetting = "OMP_WAIT_POLICY=";
  std::size_t count = 0;
  for (; envp[count] != nullptr; ++count) {
    if (std::string_view(envp[count]).starts_with(kSetting)) return;
  }
  auto* const chosen = static_cast<char**>(std::malloc((count + 2) * sizeof(char*)));
  if (chosen == nullptr) return;
  std::copy_n(envp, count, chosen);
  chosen[count] = const_cast<char*>("OMP_WAIT_POLICY=passive");
  chosen[count + 1] = nullptr;
  execve("/proc/self/exe", argv, chosen);  // returns only when it fails; the run then goes on as is
}
[[gnu::section(".preinit_array"), gnu::used]] static constexpr auto kBeforeLibraries =
    &WaitPassivelyUnlessChosen;

int main(int argc, char* argv[]) {
  using zoravi::ExitCode;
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
