/*
 * Turns the filter options of listing commands into the _EnumOptions that EnumSubItems takes.
 * AddFilterOptions registers the flags and the options that take values. BuildFilter starts from
 * PlainOptions and then applies the entry kinds, recursion, streams, mask, minimum quality, size
 * range, date range and attributes. The parsers throw UsageError on text they cannot read.
 * ParseSize and ParseLocalTime turn sizes into bytes and local dates into file-time ticks.
 */
#include "filters.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>
#include <map>
#include <string_view>

#include "file_types.h"
#include "fsengine/filetime.h"
#include "text.h"

namespace cli {
namespace {

// FROM..TO: either side may be empty.
std::pair<std::string, std::string> SplitRange(const std::string& text, const std::string& option) {
  // The text is split at its first "..": "1K..10M" gives "1K" and "10M", and "..5M" gives an empty
  // FROM.
  const std::size_t dots = text.find("..");
  if (dots == std::string::npos) throw UsageError(option + " takes a range FROM..TO, e.g. " + option + " 1K..10M");
  return {text.substr(0, dots), text.substr(dots + 2)};
}

std::uint8_t EnumTypes(const Arguments& args) {
  const bool deleted = args.Has("--deleted");
  const bool existing = args.Has("--existing");
  // The kinds are narrowed only when exactly one of --deleted and --existing is given without
  // --all. Both, neither, or --all select both kinds.
  if (deleted && !existing && !args.Has("--all")) return FSE_SET_BIT(et_deleted);
  if (existing && !deleted && !args.Has("--all")) return FSE_SET_BIT(et_nondeleted);
  return FSE_SET_BIT(et_deleted) | FSE_SET_BIT(et_nondeleted);
}

void ApplySize(const std::string& text, _EnumOptions& options) {
  const auto [from, to] = SplitRange(text, "--size");
  // An empty FROM becomes 0 and an empty TO becomes -1. The check below skips a negative TO, so -1
  // leaves the range open at the top.
  options.lSizeFrom = from.empty() ? 0 : ParseSize(from);
  options.lSizeTo = to.empty() ? -1 : ParseSize(to);
  if (options.lSizeTo >= 0 && options.lSizeTo < options.lSizeFrom) throw UsageError("--size: FROM is above TO");
}

void ApplyDate(const std::string& text, _EnumOptions& options) {
  static const std::map<std::string, std::uint8_t> kKinds = {
      {"created", dt_created}, {"modified", dt_lastmodified}, {"accessed", dt_lastread}};
  const std::size_t colon = text.find(':');
  // Without a colon, substr(0, npos) takes the whole text, and the colon test below then rejects
  // it.
  const auto kind = kKinds.find(text.substr(0, colon));
  if (colon == std::string::npos || kind == kKinds.end()) {
    throw UsageError("--date takes created|modified|accessed:FROM..TO, e.g. --date modified:2024-01-01..2024-02-01");
  }
  const auto [from, to] = SplitRange(text.substr(colon + 1), "--date");
  options.eDateType = kind->second;
  // An open FROM becomes 0 and an open TO becomes INT64_MAX. TO is parsed with endOfDay, so a
  // date-only TO includes that whole day.
  options.lDateFrom = from.empty() ? 0 : ParseLocalTime(from, false);
  options.lDateTo = to.empty() ? INT64_MAX : ParseLocalTime(to, true);
}

std::uint8_t FlagBit(char letter) {
  switch (letter) {
    case 'h': return FSE_SET_BIT(ff_hidden);
    case 's': return FSE_SET_BIT(ff_system);
    case 'a': return FSE_SET_BIT(ff_archiv);
    case 'c': return FSE_SET_BIT(ff_compressed);
    case 'd': return FSE_SET_BIT(ff_directory);
    case 'e': return FSE_SET_BIT(ff_encrypted);
    case 'p': return FSE_SET_BIT(ff_sparse);
    case 'r': return FSE_SET_BIT(ff_readonly);
    default: throw UsageError(std::string("--attr: unknown attribute '") + letter + "' (h s a c d e p r)");
  }
}

// "+h-s": hidden must be set, system must be clear.
void ApplyAttributes(const std::string& text, _EnumOptions& options) {
  // The last sign seen applies to each following letter, so "+hs-r" requires h and s to be set and
  // r to be clear.
  char sign = 0;
  for (const char c : text) {
    if (c == '+' || c == '-') {
      sign = c;
      continue;
    }
    if (sign == 0) throw UsageError("--attr takes +X or -X for each attribute, e.g. --attr +h-s");
    // Attribute letters are case-insensitive.
    const std::uint8_t bit = FlagBit(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // eCheckFlags marks an attribute as tested and eFileFlags holds its required value. A later
    // mention of the same letter overrides an earlier one.
    options.eCheckFlags |= bit;
    if (sign == '+') {
      options.eFileFlags |= bit;
    } else {
      options.eFileFlags &= static_cast<std::uint8_t>(~bit);
    }
  }
}

int ParseQuality(const std::string& text) {
  std::size_t used = 0;
  int quality = -1;
  try {
    quality = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // The number must cover the whole text, so "50%" is refused. Exceptions from stoi, for no digits
  // or out of range, end up here too.
  if (used != text.size() || quality < 0 || quality > 100) throw UsageError("--min-quality takes 0 to 100");
  return quality;
}

// A date as the options take it: YYYY-MM-DD, optionally with T (or a space) and HH:MM or HH:MM:SS.
struct DateParts {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool dateOnly = true;
};

// 1 to maxDigits decimal digits at pos; false when there are none.
bool ReadDigits(std::string_view text, std::size_t& pos, std::size_t maxDigits, int& value) {
  // Requiring a digit first keeps from_chars from reading a '-' sign.
  if (pos >= text.size() || std::isdigit(static_cast<unsigned char>(text[pos])) == 0) return false;
  const char* first = text.data() + pos;
  // The end is capped at pos + maxDigits, so "20240101" reads only 2024 as the year.
  const auto [last, error] = std::from_chars(first, text.data() + std::min(text.size(), pos + maxDigits), value);
  pos += static_cast<std::size_t>(last - first);
  return error == std::errc();
}

bool Skip(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// The whole text must be the date; anything after it makes it no date.
bool ReadDateParts(std::string_view text, DateParts& date) {
  std::size_t pos = 0;
  if (!ReadDigits(text, pos, 4, date.year) || !Skip(text, pos, '-') || !ReadDigits(text, pos, 2, date.month) ||
      !Skip(text, pos, '-') || !ReadDigits(text, pos, 2, date.day)) {
    return false;
  }
  // A bare date stops here with dateOnly still true.
  if (pos == text.size()) return true;
  date.dateOnly = false;
  // Either 'T' or a blank may separate the date from the time, and both hour and minute are
  // required.
  if ((!Skip(text, pos, 'T') && !Skip(text, pos, ' ')) || !ReadDigits(text, pos, 2, date.hour) ||
      !Skip(text, pos, ':') || !ReadDigits(text, pos, 2, date.minute)) {
    return false;
  }
  // Seconds are optional, but a ':' must be followed by digits.
  if (Skip(text, pos, ':') && !ReadDigits(text, pos, 2, date.second)) return false;
  return pos == text.size();
}

}  // namespace

void AddFilterOptions(OptionSpec& options) {
  options.flags.insert({"--deleted", "--existing", "--all", "--streams", "-r", "--recursive"});
  options.withValue.insert({"--mask", "--type", "--min-quality", "--size", "--date", "--attr"});
}

void BuildFilter(const Arguments& args, const FolderRef& folder, EnumFilter& filter) {
  filter.options = PlainOptions(folder);
  _EnumOptions& options = filter.options;
  options.eEnumType = EnumTypes(args);
  options.bRecurseFolders = args.Has("-r") || args.Has("--recursive") ? 1 : 0;
  options.enumalternatedatastreams = args.Has("--streams") ? 1 : 0;
  std::string mask = args.Value("--mask").value_or("");
  // --mask and --type are joined with ';', so "*.txt" with pictures gives "*.txt;*.jpg;...".
  if (const auto types = args.Value("--type")) mask += (mask.empty() ? "" : ";") + CategoryMask(*types);
  if (!mask.empty()) {
    filter.mask = Utf16(mask);
    // strWildMask points into filter.mask, so the filter must stay alive while its options are in
    // use.
    options.strWildMask = filter.mask.data();
  }
  if (const auto quality = args.Value("--min-quality")) options.wMinQuality = ParseQuality(*quality);
  if (const auto size = args.Value("--size")) ApplySize(*size, options);
  if (const auto date = args.Value("--date")) ApplyDate(*date, options);
  if (const auto attributes = args.Value("--attr")) ApplyAttributes(*attributes, options);
}

std::int64_t ParseSize(const std::string& text) {
  // The units are binary and the suffix is case-insensitive. An empty suffix and "b" both mean
  // bytes.
  static const std::map<std::string, double> kUnits = {{"", 1},
                                                       {"b", 1},
                                                       {"k", 1024.0},
                                                       {"kb", 1024.0},
                                                       {"m", 1048576.0},
                                                       {"mb", 1048576.0},
                                                       {"g", 1073741824.0},
                                                       {"gb", 1073741824.0},
                                                       {"t", 1099511627776.0},
                                                       {"tb", 1099511627776.0}};
  std::size_t used = 0;
  double number = -1;
  try {
    // stod reads the leading number, including decimals, and the rest is the unit. "2.5M" reads
    // 2.5 with unit "m".
    number = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  std::string unit = text.substr(used);
  for (char& c : unit) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto factor = kUnits.find(unit);
  // The text is refused when it has no number, an unknown unit, a negative value, or an infinite
  // or NaN value.
  if (used == 0 || factor == kUnits.end() || number < 0 || !std::isfinite(number)) {
    throw UsageError("'" + text + "' is not a size (write 512, 10K, 2.5M, 1G)");
  }
  // The product is rounded to the nearest byte, so 2.5 × 1048576 gives 2621440.
  return static_cast<std::int64_t>(std::llround(number * factor->second));
}

std::int64_t ParseLocalTime(const std::string& text, bool endOfDay) {
  DateParts date;
  // The fields are range-checked before they are handed to std::tm.
  if (!ReadDateParts(text, date) || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31 ||
      date.hour > 23 || date.minute > 59 || date.second > 59) {
    throw UsageError("'" + text + "' is not a date (write 2024-03-01 or 2024-03-01T13:45:00)");
  }
  std::tm parts{};
  parts.tm_year = date.year - 1900;
  parts.tm_mon = date.month - 1;
  parts.tm_mday = date.day;
  parts.tm_hour = date.hour;
  parts.tm_min = date.minute;
  parts.tm_sec = date.second;
  // The volumes' times are local wall-clock values: compute without any zone shift.
  const std::int64_t seconds = timegm(&parts);
  // The seconds are converted to file-time ticks by fse::UnixSecondsToFileTime.
  const std::int64_t ticks = fse::UnixSecondsToFileTime(seconds);
  // A date-only TO moves to the last tick of that day, which is midnight plus 86400 seconds of
  // ticks minus 1. A TO with a time, and any FROM, stay exact.
  return date.dateOnly && endOfDay ? ticks + 86400 * fse::kFileTimeTicksPerSecond - 1 : ticks;
}

}  // namespace cli
