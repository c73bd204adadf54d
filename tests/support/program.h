#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace zoravi::test {

struct Outcome {
  int exit_code;  // 128 and more: ended by a signal; 137 too when killed at the time limit
  std::string output;
  long peak_kilobytes;
};

struct ProgramOptions {
  int threads = 2;
  std::string input{};                     // all of its standard input
  bool sets_wait_policy = true;            // to passive; false: leaves OMP_WAIT_POLICY unset
  std::vector<std::string> environment{};  // more NAME=VALUE settings
  bool reads_errors = false;               // also what goes to standard error
  int seconds = 0;  // after which the program is killed, as a hang; 0: no limit
};

/// The real zoravix, started in the working directory. Its output goes into a small pipe, so it
/// cannot run far ahead of what the test has read.
class Program {
 public:
  explicit Program(const std::vector<std::string>& arguments, const ProgramOptions& options = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  /// Reads on until the output holds `text`; false when the program ends before that.
  bool ReadUntil(std::string_view text);
  /// Presses Ctrl-C.
  void Interrupt() const;
  Outcome Wait();

 private:
  bool ReadSome();

  pid_t process_ = 0;
  int pipe_ = -1;
  std::string output_;
};

Outcome RunProgram(const std::vector<std::string>& arguments = {"model.ctrl"},
                   const ProgramOptions& options = {});

}  // namespace zoravi::test
