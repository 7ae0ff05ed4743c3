/*
 * Runs a program with fork and execvp, sending its standard output into a pipe and its standard
 * error to /dev/null. The parent reads the pipe until it closes, then waits for the child and
 * records its exit code. HaveTool looks for an executable file in each PATH folder.
 */
#include "support/run_command.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace testsupport {

CommandResult RunCommand(const std::vector<std::string>& argv) {
  CommandResult result;
  // An empty argv or a failed pipe returns exitCode -1 with no output.
  if (argv.empty()) return result;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, STDERR_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when exec fails, so the parent then sees exit code 127.
    _exit(127);
  }
  // The parent must close its write end, or the read loop would never see end of file.
  close(pipeFds[1]);
  char chunk[65536];
  ssize_t got = 0;
  while ((got = read(pipeFds[0], chunk, sizeof chunk)) > 0) result.output.append(chunk, static_cast<std::size_t>(got));
  close(pipeFds[0]);
  int status = 0;
  // exitCode stays -1 when the fork failed (pid is negative) or when the child did not exit
  // normally.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

bool HaveTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  // With no PATH set, only /usr/bin and /bin are searched.
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (access((std::filesystem::path(dir) / name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace testsupport
