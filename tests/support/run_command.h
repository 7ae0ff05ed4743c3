// Runs a peer tool (The Sleuth Kit, mkfs.fat, ...) and captures what it prints.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

struct CommandResult {
  int exitCode = -1;
  std::string output;  // standard output
};

// Runs the program with the arguments directly (no shell); standard error is discarded.
CommandResult RunCommand(const std::vector<std::string>& argv);
// True when the program can be found on PATH.
bool HaveTool(const std::string& name);

}  // namespace testsupport
