// Progress on standard error while the library works, and Ctrl-C: the first interrupt asks the running
// operation to stop through its callback, a second one ends the program at once.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "fsengine/fileSystemDLLHeader.h"

namespace cli {

class Arguments;

// Terminal: a bar redrawn in place when standard error is a terminal. Json: one JSON object per line
// on standard error whenever the percentage moves, for scripts (--progress json).
enum class ProgressFormat { Terminal, Json };

// The --progress option of a command: "bar" (the default) or "json"; UsageError otherwise.
[[nodiscard]] ProgressFormat ProgressFormatOf(const Arguments& args);

void InstallInterruptHandler();
[[nodiscard]] bool Interrupted();
// After an operation that an interrupt stopped and whose results are still to be used (a stopped
// carve's files are written): the next Ctrl-C stops that work cleanly instead of ending the program.
void ResumeAfterInterrupt();

// One line on standard error, redrawn in place; silent when standard error is not a terminal. As JSON
// lines, each names its operation ("scan", "save", "hash-source").
class ProgressBar {
 public:
  explicit ProgressBar(ProgressFormat format = ProgressFormat::Terminal, std::string operation = {});
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  ~ProgressBar() { Clear(); }

  // Whether Show would draw now: callers skip making a label that would not be drawn.
  [[nodiscard]] bool Due(int percent) const;
  // percent 0..100, never shown lower than before (one operation's percentage only grows); rate in
  // units per second ("MB/s", "steps/s").
  void Show(const std::string& label, int percent, double rate, const std::string& unit);
  // Takes the line away so that other output starts on a clean line.
  void Clear();

 private:
  void ShowJson(const std::string& label, int percent, double rate, const std::string& unit);

  ProgressFormat format_;
  std::string operation_;
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point lastDraw_;
  int lastPercent_ = -1;
};

// Units per second since the meter was made or restarted.
class RateMeter {
 public:
  double Rate(std::int64_t done) const;
  void Restart() { start_ = std::chrono::steady_clock::now(); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The progress callback of a scan: phase 0 (reading the volume's tables, in bytes) as 0-50 %, phase 1
// (building the tree, in steps or records) as 50-100 %. user = ScanProgress*.
struct ScanProgress {
  explicit ScanProgress(ProgressFormat format) : bar(format, "scan") {}
  ProgressBar bar;
  RateMeter rate;
  int phase = -1;
};
FseBool FSE_CALL OnScanProgress(int32_t status, const char16* data, int64_t current, int64_t total, void* user);

}  // namespace cli
