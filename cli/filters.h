// The filters of `ls` as an _EnumOptions: which entries, name mask, quality, size, date, attributes,
// streams. Every value is checked; a wrong one is a UsageError that shows the accepted form.
#pragma once

#include <string>

#include "arguments.h"
#include "entries.h"

namespace cli {

// The options record and the mask text it points to.
struct EnumFilter {
  _EnumOptions options{};
  std::u16string mask;
};

// The filter options `ls` accepts.
void AddFilterOptions(OptionSpec& options);
// The filter of the command line for that folder. The EnumFilter must not be copied once made: its
// options point at its own mask.
void BuildFilter(const Arguments& args, const FolderRef& folder, EnumFilter& filter);

// "10K", "2.5M", "1G", "512": bytes (powers of 1024).
[[nodiscard]] std::int64_t ParseSize(const std::string& text);
// "2024-03-01" or "2024-03-01 13:45[:10]" (also with 'T'): a local FILETIME. endOfDay moves a
// date without a time to its last instant.
[[nodiscard]] std::int64_t ParseLocalTime(const std::string& text, bool endOfDay);

}  // namespace cli
