// The command line of one command: positional words, options with values and flags, checked against
// what the command accepts.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace cli {

// A mistake in how the program was called; the message says what to write instead.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& what) : std::runtime_error(what) {}
};

// A failure of the source, the volume or the library (exit code 2), with what to do about it.
class SourceError : public std::runtime_error {
 public:
  explicit SourceError(const std::string& what) : std::runtime_error(what) {}
};

struct OptionSpec {
  std::set<std::string> withValue;  // "--mask", "--image", ...
  std::set<std::string> flags;      // "--deleted", "-r", ...
};

class Arguments {
 public:
  // Throws UsageError for an option the command does not know or a missing value.
  Arguments(const std::vector<std::string>& words, const OptionSpec& options);

  [[nodiscard]] const std::vector<std::string>& Positionals() const { return positionals_; }
  [[nodiscard]] bool Has(const std::string& flag) const { return flags_.contains(flag); }
  // The last value given, nothing when the option is absent.
  [[nodiscard]] std::optional<std::string> Value(const std::string& option) const;
  // Every value given, in order.
  [[nodiscard]] std::vector<std::string> Values(const std::string& option) const;

 private:
  std::vector<std::string> positionals_;
  std::set<std::string> flags_;
  std::map<std::string, std::vector<std::string>> values_;
};

}  // namespace cli
