#include "framework/base/signals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace zoravi::test {
namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

/// Presses Ctrl-C with the handler installed afresh.
void PressWithHandler(CtrlC state) {
  SetCtrlCState(state);
  InstallSigIntHandler();
  std::raise(SIGINT);
}

TEST(CtrlC, OnlyTheFirstPressOfARunRaisesTheFlag) {
  CaptureStdout();
  PressWithHandler(CtrlC::kNoRun);
  EXPECT_EQ(CtrlCState(), CtrlC::kNoRun);
  PressWithHandler(CtrlC::kStopping);
  EXPECT_EQ(CtrlCState(), CtrlC::kStopping);
  EXPECT_EQ(GetCapturedStdout(), "");

  CaptureStdout();
  PressWithHandler(CtrlC::kNone);
  EXPECT_EQ(CtrlCState(), CtrlC::kPending);
  // Ignored from now on, until a file operation or the menu installs the handler again.
  SetCtrlCState(CtrlC::kNone);
  std::raise(SIGINT);
  EXPECT_EQ(CtrlCState(), CtrlC::kNone);
  PressWithHandler(CtrlC::kPending);
  EXPECT_EQ(CtrlCState(), CtrlC::kPending);
  EXPECT_EQ(GetCapturedStdout(), "\nCntr-C pressed! please wait...\n\n");

  RestoreSigIntDefault();
  SetCtrlCState(CtrlC::kNoRun);
}

}  // namespace
}  // namespace zoravi::test
