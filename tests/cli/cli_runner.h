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

// A running retrievo-cli whose standard output goes to a file.
class RunningCli {
 public:
  RunningCli(const std::vector<std::string>& args, const std::filesystem::path& outputFile);
  RunningCli(const RunningCli&) = delete;
  RunningCli& operator=(const RunningCli&) = delete;
  ~RunningCli();

  void Signal(int signal) const;
  // Waits for the end; the exit code as in CliResult.
  int Wait();

 private:
  pid_t FPid = -1;
};

}  // namespace clitest
