/*
 * Switches the action for Ctrl-C and keeps the state shared between the handler and the time loop
 * in one lock-free atomic.
 */
#include "framework/base/signals.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <string_view>

namespace zoravi {
namespace {

std::atomic<CtrlC> ctrl_c_state = CtrlC::kNoRun;
static_assert(decltype(ctrl_c_state)::is_always_lock_free, "a signal handler changes it");

void SetSigIntAction(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  // System calls that the signal interrupts are resumed where the system allows it.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

/// Makes async-signal-safe calls only.
void OnSigInt(int /*signal*/) {
  // The calls below may change errno, which the interrupted code could be about to read.
  const int saved_errno = errno;
  IgnoreSigInt();
  CtrlC expected = CtrlC::kNone;
  // Only kNone becomes kPending; kNoRun and kStopping stay as they are, and no notice is printed.
  if (ctrl_c_state.compare_exchange_strong(expected, CtrlC::kPending)) {
    constexpr std::string_view kNotice = "\nCntr-C pressed! please wait...\n\n";
    [[maybe_unused]] const auto written = write(STDOUT_FILENO, kNotice.data(), kNotice.size());
  }
  errno = saved_errno;
}

}  // namespace

CtrlC CtrlCState() { return ctrl_c_state; }
void SetCtrlCState(CtrlC state) { ctrl_c_state = state; }

void InstallSigIntHandler() { SetSigIntAction(OnSigInt); }
void RestoreSigIntDefault() { SetSigIntAction(SIG_DFL); }
void IgnoreSigInt() { SetSigIntAction(SIG_IGN); }

}  // namespace zoravi
