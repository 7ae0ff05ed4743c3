/*
 * Shows the progress of long operations on standard error and turns SIGINT and SIGTERM into a flag
 * that the library's callbacks poll. The handler only sets gInterrupted; Interrupted reads it, and
 * OnScanProgress returns 1 while it is set, which asks the running scan to stop. ProgressBar
 * limits its drawing through Due, using the last percentage and draw time that Show keeps.
 * RateMeter divides the work done by the seconds since it was started. OnScanProgress folds the
 * scan's two phases into one rising percentage on one bar.
 */
#include "progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>

#include "arguments.h"
#include "output.h"

namespace cli {
namespace {

// A volatile sig_atomic_t is the type a signal handler may set and the main code may read without
// a data race.
volatile std::sig_atomic_t gInterrupted = 0;

void OnInterrupt(int /*signal*/) {
  gInterrupted = 1;
}

int TerminalWidth() {
  winsize size{};
  // A failed query, or a width of 20 columns or fewer, falls back to 80 columns.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 20) return size.ws_col;
  return 80;
}

// The ratio is clamped to 0..1 and rounded. For example, 1 of 3 gives 33 and 2 of 3 gives 67. A
// total of zero or less gives 0 rather than dividing by zero.
int Percent(std::int64_t current, std::int64_t total) {
  if (total <= 0) return 0;
  return static_cast<int>(
      std::lround(std::clamp(static_cast<double>(current) / static_cast<double>(total), 0.0, 1.0) * 100.0));
}

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = &OnInterrupt;
  // A second Ctrl-C falls back to the default and ends the program; output that was waiting to be
  // written carries on instead of failing with EINTR.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  // SIGTERM is handled like Ctrl-C, so a polite kill also stops the operation through its
  // callback.
  sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted() {
  return gInterrupted != 0;
}

void ResumeAfterInterrupt() {
  gInterrupted = 0;
  // SA_RESETHAND put the default action back after the first signal, so the handler must be
  // installed again to catch the next one.
  InstallInterruptHandler();
}

ProgressFormat ProgressFormatOf(const Arguments& args) {
  const std::string format = args.Value("--progress").value_or("bar");
  if (format == "bar") return ProgressFormat::Terminal;
  if (format == "json") return ProgressFormat::Json;
  throw UsageError("--progress takes bar or json");
}

ProgressBar::ProgressBar(ProgressFormat format, std::string operation)
    : format_(format),
      operation_(std::move(operation)),
      enabled_(format == ProgressFormat::Json || isatty(STDERR_FILENO) == 1) {}

bool ProgressBar::Due(int percent) const {
  if (!enabled_) return false;
  if (format_ == ProgressFormat::Json) return percent != lastPercent_;
  // Beyond a change of percentage, the bar is redrawn at least every 200 ms so that the rate stays
  // current while the percentage stands still. JSON writes a line only when the percentage moves.
  return !shown_ || percent != lastPercent_ ||
         std::chrono::steady_clock::now() - lastDraw_ >= std::chrono::milliseconds(200);
}

void ProgressBar::Show(const std::string& label, int percent, double rate, const std::string& unit) {
  // The percentage is raised to the highest one shown before Due compares it, so one operation's
  // bar never goes backwards.
  percent = std::max(percent, lastPercent_);
  if (!Due(percent)) return;
  lastDraw_ = std::chrono::steady_clock::now();
  lastPercent_ = percent;
  if (format_ == ProgressFormat::Json) {
    ShowJson(label, percent, rate, unit);
    return;
  }
  constexpr int kBarWidth = 30;
  // For example, 50 % fills 15 of the 30 cells, and a value over 100 still fills only 30.
  const int filled = kBarWidth * std::clamp(percent, 0, 100) / 100;
  char head[128];
  std::snprintf(head, sizeof head, "[%-*s] %3d%%  %8.1f %s  ", kBarWidth, std::string(filled, '#').c_str(), percent,
                rate, unit.c_str());
  std::string line = std::string(head) + label;
  // The line is cut one column short of the terminal width so it never wraps. A wrapped line could
  // not be redrawn in place with a carriage return.
  line.resize(std::min<std::size_t>(line.size(), static_cast<std::size_t>(TerminalWidth() - 1)));
  // The carriage return goes back to the line's start and ESC [K erases the rest of the old line
  // before the new one is drawn.
  std::fprintf(stderr, "\r\033[K%s", line.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void ProgressBar::ShowJson(const std::string& label, int percent, double rate, const std::string& unit) {
  std::fprintf(stderr, "{\"operation\": %s, \"percent\": %d, \"label\": %s, \"rate\": %.1f, \"unit\": %s}\n",
               JsonString(operation_).c_str(), percent, JsonString(label).c_str(), rate, JsonString(unit).c_str());
  std::fflush(stderr);
}

void ProgressBar::Clear() {
  if (!shown_) return;
  std::fprintf(stderr, "\r\033[K");
  std::fflush(stderr);
  shown_ = false;
}

double RateMeter::Rate(std::int64_t done) const {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  return seconds > 0 ? static_cast<double>(done) / seconds : 0.0;
}

FseBool FSE_CALL OnScanProgress(int32_t status, const char16* /*data*/, int64_t current, int64_t total, void* user) {
  auto* progress = static_cast<ScanProgress*>(user);
  // A new phase counts a different unit (bytes, then steps), so the rate starts again.
  if (status != progress->phase) {
    progress->phase = status;
    progress->rate.Restart();
  }
  // For example, phase 0 at 40 % shows 20 %, and phase 1 at 40 % shows 70 %.
  const int percent = Percent(current, total) / 2 + (status == 1 ? 50 : 0);
  if (status == 0) {
    progress->bar.Show("reading the volume's tables", percent, progress->rate.Rate(current) / 1048576.0, "MB/s");
  } else {
    progress->bar.Show("building the tree", percent, progress->rate.Rate(current), "steps/s");
  }
  // A nonzero return asks the library to stop the scan.
  return Interrupted() ? 1 : 0;
}

}  // namespace cli
