// retrievo-cli: scan, list, recover and show files of NTFS and FAT volumes from the command line,
// through the file-system library as the desktop programs use it.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "arguments.h"
#include "commands.h"
#include "exit_codes.h"
#include "progress.h"

namespace cli {

// Appended both to the program's overview and to the help of every command, so all help texts end
// with the same exit-code table.
const char* const kExitCodeHelp =
    "\n"
    "Exit codes: 0 done; 1 wrong usage, or a destination refused or that cannot be created; 2 the\n"
    "source, volume, library or an entry cannot be used; 3 done, but some files failed or were written\n"
    "only in part, or the volume is damaged; 4 stopped with Ctrl-C.\n";

namespace {

// Gives the order of the overview's command list and the order in which main matches the first
// word. Each call builds a new set of Command values.
std::vector<Command> AllCommands() {
  return {DrivesCommand(), ScanCommand(), ListCommand(), RecoverCommand(), CatCommand(), CarveCommand()};
}

void PrintOverview(std::FILE* out) {
  std::fprintf(out,
               "usage: retrievo-cli COMMAND [ARGUMENTS]\n"
               "       retrievo-cli --help|--version\n"
               "\n"
               "Finds existing and deleted files on NTFS, FAT12/16/32 and exFAT volumes (disk images or block\n"
               "devices) and recovers them into a folder on another disk. The scanned volume is only read.\n"
               "\n");
  for (const auto& command : AllCommands())
    std::fprintf(out, "  %-8s %s\n", command.name.c_str(), command.summary.c_str());
  std::fprintf(out,
               "\n"
               "SOURCE is a disk image or block device path, or a drive letter (E: or E) of `drives`.\n"
               "Progress shows on standard error when it is a terminal; Ctrl-C stops cleanly.\n"
               "\n"
               "  --image [X=]PATH   add a disk image as drive X (or the next free letter), for any command\n"
               "  -h, --help         print this help and exit; after a command, that command's help\n"
               "  --version          print the program's name and version and exit\n"
               "%s",
               kExitCodeHelp);
}

// --help or -h anywhere, except as the value of an option (--attr -h).
bool WantsHelp(const std::vector<std::string>& words, const OptionSpec& options) {
  // Walks the words as the parser would, so a help flag that is really an option's value is not
  // taken as a request for help.
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--help" || words[i] == "-h") return true;
    // After "--" every word is an operand, so "-h" there is a name and not a flag.
    if (words[i] == "--") return false;
    // Jumps over the value of an option that takes one. For example, in "--attr -h" the "-h" is
    // read as the value of --attr.
    if (options.withValue.contains(words[i])) ++i;
  }
  return false;
}

int RunCommand(const Command& command, const std::vector<std::string>& words) {
  // Help is checked before Arguments parses the words, so asking for help never fails on other
  // wrong usage.
  if (WantsHelp(words, command.options)) {
    std::printf("%s%s", command.help.c_str(), kExitCodeHelp);
    return kExitOk;
  }
  // Handlers are tried in order, so the std::exception handler only gets what the two before it
  // did not catch. An unforeseen failure still exits with kExitSource and a message instead of
  // ending the program.
  try {
    return command.run(Arguments(words, command.options));
  } catch (const UsageError& e) {
    std::fprintf(stderr, "retrievo-cli %s: %s\n", command.name.c_str(), e.what());
    return kExitUsage;
  } catch (const SourceError& e) {
    std::fprintf(stderr, "retrievo-cli %s: %s\n", command.name.c_str(), e.what());
    return kExitSource;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "retrievo-cli %s: unexpected failure: %s\n", command.name.c_str(), e.what());
    return kExitSource;
  }
}

}  // namespace
}  // namespace cli

int main(int argc, char** argv) {
  // argv[0] is left out, so words[0] is the command name.
  const std::vector<std::string> words(argv + 1, argv + argc);
  // With no words at all the overview goes to standard error and the exit is a usage error. An
  // explicit request for help prints it on standard output and exits 0.
  if (words.empty() || words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    cli::PrintOverview(words.empty() ? stderr : stdout);
    return words.empty() ? cli::kExitUsage : cli::kExitOk;
  }
  if (words[0] == "--version") {
    std::printf("retrievo-cli %s\n", RETRIEVO_VERSION);
    return cli::kExitOk;
  }
  // Installed before any command runs, so a Ctrl-C during the command only sets the flag that the
  // progress callbacks poll.
  cli::InstallInterruptHandler();
  for (const auto& command : cli::AllCommands()) {
    // The command gets its words without its own name.
    if (command.name == words[0]) return cli::RunCommand(command, {words.begin() + 1, words.end()});
  }
  std::fprintf(stderr, "retrievo-cli: unknown command '%s' (retrievo-cli --help lists the commands)\n",
               words[0].c_str());
  return cli::kExitUsage;
}
