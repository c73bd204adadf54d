#pragma once

// Ctrl-C. File operations ignore it while they work, so that no file is left half written; writers
// then install the handler again, and readers restore the default action.

namespace zoravi {

/// What the handler and the time loop share.
enum class CtrlC {
  kNoRun,     // no time loop is active: the handler does nothing
  kNone,      // the handler may raise the flag
  kPending,   // the menu opens before the next step
  kStopping,  // the operator has made this step the last one
};

CtrlC CtrlCState();
void SetCtrlCState(CtrlC state);

void InstallSigIntHandler();
void RestoreSigIntDefault();
void IgnoreSigInt();

}  // namespace zoravi
