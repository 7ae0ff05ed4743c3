// Runs retrievo-cli as a subprocess and captures what it writes, or starts it and interrupts it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace clitest {

std::filesystem::path BinDir();
std::filesystem::path CliPath();

struct CliResult {
  int exitCode = -1;  // 128 + signal when a signal ended it
  std::string out;
  std::string err;
};

// Runs the program (CliPath() unless program is given) with the arguments, no shell.
CliResult RunCli(const std::vector<std::string>& args, const std::filesystem::path& program = {});

// A running retrievo-cli. Its standard output is a pipe that nobody reads until Finish, so that the
// program cannot get far ahead of the test once the pipe is full; its standard error goes to errFile
// (where the test can follow its progress), or nowhere.
class RunningCli {
 public:
  explicit RunningCli(const std::vector<std::string>& args, const std::filesystem::path& errFile = {});
  RunningCli(const RunningCli&) = delete;
  RunningCli& operator=(const RunningCli&) = delete;
  ~RunningCli();

  void Signal(int signal) const;
  // Reads standard output to its end and waits for the program; exitCode as in RunCli, err empty.
  CliResult Finish();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

}  // namespace clitest
