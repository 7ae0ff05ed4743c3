/*
 * Starts the program with fork and execv, with its standard output and error wired to pipes.
 * RunCli reads both pipes at once with poll, so neither one fills and blocks the child. It then
 * reaps the child and turns its wait status into an exit code. RunningCli leaves standard output
 * unread until Finish and sends standard error to a file. Finish clears pid_ so that the
 * destructor, which otherwise kills and reaps the child, leaves a finished program alone.
 */
#include "cli_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

namespace clitest {
namespace {

// The pointers point into program and args, so both must outlive the returned vector; the closing
// nullptr ends the list as execv requires.
std::vector<char*> ArgumentVector(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// A child killed by SIGKILL (9) gives 128 + 9 = 137; a status that is neither an exit nor a signal
// gives -1.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Reads both pipes until both are closed.
void Drain(int outFd, int errFd, CliResult& result) {
  std::array<pollfd, 2> fds{{{outFd, POLLIN, 0}, {errFd, POLLIN, 0}}};
  std::array<std::string*, 2> targets{&result.out, &result.err};
  int open = 2;
  std::array<char, 65536> chunk{};
  while (open > 0 && poll(fds.data(), fds.size(), -1) > 0) {
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // A closed pipe's slot holds fd -1, which poll ignores. A hang-up without data makes read
      // return 0, so a return of 0 or an error closes that pipe and counts it off.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = read(fds[i].fd, chunk.data(), chunk.size());
      if (got > 0) {
        targets[i]->append(chunk.data(), static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

std::filesystem::path BinDir() {
  return RETRIEVO_BIN_DIR;
}
std::filesystem::path CliPath() {
  return BinDir() / "retrievo-cli";
}

CliResult RunCli(const std::vector<std::string>& args, const std::filesystem::path& program) {
  // An empty program path means the CLI itself.
  const std::string path = program.empty() ? CliPath().string() : program.string();
  CliResult result;
  int outPipe[2];
  int errPipe[2];
  // When a pipe cannot be made, the result keeps exitCode -1 and empty output.
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    // In the child, the extra pipe ends are closed after dup2, so the only write ends left are the
    // program's own standard output and error, and the parent sees end of file when the program
    // exits.
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    for (const int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
    auto argv = ArgumentVector(path, args);
    execv(path.c_str(), argv.data());
    // _exit with 127 when execv fails, so the copy of the test process ends without running its
    // exit handlers.
    _exit(127);
  }
  // The parent's write ends must be closed, or Drain would never see end of file on either pipe.
  close(outPipe[1]);
  close(errPipe[1]);
  Drain(outPipe[0], errPipe[0], result);
  int status = 0;
  // If fork failed (pid -1), no wait happens and exitCode stays -1.
  if (pid > 0 && waitpid(pid, &status, 0) == pid) result.exitCode = ExitCodeOf(status);
  return result;
}

RunningCli::RunningCli(const std::vector<std::string>& args, const std::filesystem::path& errFile) {
  const std::string path = CliPath().string();
  // Standard error is truncated into errFile, or thrown away in /dev/null when no file is given.
  const std::string errPath = errFile.empty() ? "/dev/null" : errFile.string();
  int outPipe[2];
  if (pipe(outPipe) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(outPipe[0]);
    close(outPipe[1]);
    auto argv = ArgumentVector(path, args);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(outPipe[1]);
  out_ = outPipe[0];
}

// The child is killed and reaped only while pid_ is set, that is, unless Finish already waited for
// it.
RunningCli::~RunningCli() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) close(out_);
}

void RunningCli::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

CliResult RunningCli::Finish() {
  CliResult result;
  std::array<char, 65536> chunk{};
  ssize_t got = 0;
  // Output is read to end of file before waitpid, because a child blocked on a full pipe would
  // never exit and the wait would hang.
  while (out_ >= 0 && (got = read(out_, chunk.data(), chunk.size())) > 0) {
    result.out.append(chunk.data(), static_cast<std::size_t>(got));
  }
  int status = 0;
  const pid_t pid = pid_;
  pid_ = -1;
  if (pid > 0 && waitpid(pid, &status, 0) == pid) result.exitCode = ExitCodeOf(status);
  return result;
}

}  // namespace clitest
