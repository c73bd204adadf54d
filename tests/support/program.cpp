/*
 * Runs the program under test as a child process and gathers what it writes to a pipe. The
 * constructor spawns the child; ReadUntil and Wait both append to one buffer through ReadSome, so
 * the outcome also holds text read earlier. Wait must come last: it reaps the child and clears the
 * process id, which tells the destructor that nothing is left to kill.
 */
#include "support/program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

#include "framework/base/scanner.h"
#include "support/scratch.h"

namespace zoravi::test {
namespace {

constexpr int kPipeBytes = 4096;

}  // namespace

Program::Program(const std::vector<std::string>& arguments, const ProgramOptions& options) {
  std::vector<std::string> words;
  if (options.seconds > 0) words = {"timeout", "-s", "KILL", std::to_string(options.seconds)};
  // Drops an inherited OMP_WAIT_POLICY first, so that only the settings below can bring it back.
  words.insert(words.end(), {"env", "-u", "OMP_WAIT_POLICY",
                             "OMP_NUM_THREADS=" + std::to_string(options.threads)});
  if (options.sets_wait_policy) words.emplace_back("OMP_WAIT_POLICY=passive");
  words.insert(words.end(), options.environment.begin(), options.environment.end());
  words.emplace_back(ZORAVIX_PATH);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers lead into `words`, which must not change from here until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  WriteText("standard_input", options.input);
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  pipe_ = ends[0];
  fcntl(pipe_, F_SETPIPE_SZ, kPipeBytes);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "standard_input", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  if (options.reads_errors) posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
  const int error = posix_spawnp(&process_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this write end stays open, read never reports the end of the output and Wait would hang.
  close(ends[1]);
  if (error != 0) throw std::runtime_error("cannot start " ZORAVIX_PATH);
}

Program::~Program() {
  close(pipe_);
  if (process_ == 0) return;
  kill(process_, SIGKILL);
  waitpid(process_, nullptr, 0);
}

bool Program::ReadSome() {
  char bytes[kPipeBytes];
  const ssize_t count = read(pipe_, bytes, sizeof bytes);
  if (count > 0) output_.append(bytes, count);
  return count > 0;
}

bool Program::ReadUntil(std::string_view text) {
  while (!Contains(output_, text)) {
    if (!ReadSome()) return false;
  }
  return true;
}

void Program::Interrupt() const { kill(process_, SIGINT); }

Outcome Program::Wait() {
  // Drains the pipe before waiting, as a child blocked on a full pipe would never end.
  while (ReadSome()) {
  }
  int status = 0;
  rusage usage{};
  wait4(process_, &status, 0, &usage);
  process_ = 0;
  // A child ended by SIGINT, signal 2, gives 128 + 2 = 130.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), output_,
          usage.ru_maxrss};
}

Outcome RunProgram(const std::vector<std::string>& arguments, const ProgramOptions& options) {
  return Program(arguments, options).Wait();
}

}  // namespace zoravi::test
