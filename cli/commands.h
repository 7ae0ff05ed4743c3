// The commands of retrievo-cli. Each returns an exit code (exit_codes.h); errors are thrown as
// UsageError or SourceError and turned into messages and codes by main.
#pragma once

#include <string>
#include <vector>

#include "arguments.h"

namespace cli {

struct Command {
  std::string name;
  std::string summary;  // one line for the overview
  std::string help;     // the whole --help text
  OptionSpec options;
  int (*run)(const Arguments& args);
};

Command DrivesCommand();
Command ScanCommand();
Command ListCommand();
Command RecoverCommand();
Command CatCommand();

// The exit-code table every --help ends with.
extern const char* const kExitCodeHelp;

}  // namespace cli
