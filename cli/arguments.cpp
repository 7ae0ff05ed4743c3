/*
 * Sorts a command's words in one pass into positional words, flags and options with values,
 * checked against the OptionSpec. An option may take its value as "--opt=v" or as the next word,
 * and it may be repeated. Anything that starts with '-' and is not declared throws UsageError.
 */
#include "arguments.h"

namespace cli {

Arguments::Arguments(const std::vector<std::string>& words, const OptionSpec& options) {
  bool onlyPositionals = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A word that does not start with '-', a lone "-", and every word after "--" are positional.
    if (onlyPositionals || word.size() < 2 || word[0] != '-') {
      positionals_.push_back(word);
      continue;
    }
    if (word == "--") {
      onlyPositionals = true;
      continue;
    }
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    // A flag given with "=value" is not taken as a flag; unless the same name also takes a value,
    // it is reported as unknown.
    if (options.flags.contains(name) && equals == std::string::npos) {
      flags_.insert(name);
    } else if (options.withValue.contains(name)) {
      if (equals != std::string::npos) {
        values_[name].push_back(word.substr(equals + 1));
      } else if (i + 1 < words.size()) {
        // The next word is taken as the value even when it starts with '-'.
        values_[name].push_back(words[++i]);
      } else {
        throw UsageError(name + " needs a value");
      }
    } else {
      throw UsageError("unknown option " + name + " (see --help)");
    }
  }
}

std::optional<std::string> Arguments::Value(const std::string& option) const {
  const auto it = values_.find(option);
  if (it == values_.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

std::vector<std::string> Arguments::Values(const std::string& option) const {
  const auto it = values_.find(option);
  return it == values_.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace cli
