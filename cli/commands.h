// The commands of retrievo-cli. Each returns an exit code (exit_codes.h); errors are thrown as
// UsageError or SourceError and turned into messages and codes by main.
#pragma once

#include <string>
#include <vector>

#include "arguments.h"
#include "carve_request.h"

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
Command CarveCommand();

// Writes what recover (carve == nullptr) or carve names into --to, with the destination rule, the
// report, progress and Ctrl-C of recover.
int RunSave(const Arguments& args, const CarveRequest* carve);

// The exit-code table every --help ends with.
extern const char* const kExitCodeHelp;

}  // namespace cli
