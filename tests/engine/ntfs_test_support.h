// Shared steps of the NTFS reader tests: opening an image, collecting an enumeration, reading a stream,
// and turning our paths into the form The Sleuth Kit prints.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fsengine/wide_string.h"
#include "ntfs/ntfs_volume.h"
#include "support/enumeration.h"
#include "support/run_command.h"
#include "support/sha256.h"
#include "support/test_images.h"

namespace ntfstest {

struct Opened {
  std::unique_ptr<fse::TNTFSVolume> volume;
  int code = -1;
};

inline Opened Open(const std::filesystem::path& image, bool undelete = true) {
  Opened opened{std::make_unique<fse::TNTFSVolume>(), -1};
  opened.code = opened.volume->OpenVolume(testsupport::DriveLetterFor(image), false, undelete);
  return opened;
}

inline _EnumOptions Options(std::int64_t parent, std::int64_t parentEx = -1,
                            TEnumTypes types = FSE_SET_BIT(et_deleted) | FSE_SET_BIT(et_nondeleted)) {
  _EnumOptions o = DefaultEnumOptions();
  o.eEnumType = types;
  o.lParentFolderID = parent;
  o.lParentFolderIDEx = parentEx;
  return o;
}

using testsupport::Enumerate;

inline std::string Utf8(const char16_t* text) {
  return text == nullptr ? std::string() : fse::ToUtf8(text);
}

// Our full path as fls -p prints it: relative to the root, '/' between parts, no trailing separator,
// ":stream" for a named stream; a lost parent folder becomes $OrphanFiles.
inline std::string FlsPath(const _ItemData& item) {
  std::string path = Utf8(item.strFullPath);
  if (path.rfind("Unknown Folder (", 0) == 0) {
    path = "$OrphanFiles" + path.substr(path.find(") ") + 2);
  } else if (path.size() >= 3 && path[1] == ':') {
    path = path.substr(3);
  }
  for (char& c : path) c = c == '\\' ? '/' : c;
  if (!path.empty() && path.back() == '/') path.pop_back();
  const std::string stream = Utf8(item.strDataStreamName);
  return stream.empty() ? path : path + ":" + stream;
}

// The stream's bytes as the entry's read stream gives them; nothing read stays short.
inline std::vector<std::uint8_t> ReadAll(const _ItemData& item, bool* complete = nullptr) {
  auto* common = static_cast<fse::TCommonStream*>(item.Reserved3);
  std::vector<std::uint8_t> bytes;
  fse::ReadStream* stream = common == nullptr ? nullptr : common->GetStream();
  if (stream == nullptr) return bytes;
  bytes.resize(static_cast<std::size_t>(stream->Size()));
  stream->Seek(0, fse::SeekOrigin::Begin);
  const std::int64_t got = stream->Read(bytes.data(), std::ssize(bytes));
  if (complete != nullptr) *complete = got == std::ssize(bytes);
  return bytes;
}

// Deleted names from `fls -r -d -p` output (or its stored copy): path -> inode (the reserved records 16-23,
// which fls shows as orphans, left out).
inline std::map<std::string, std::string> ParseFlsDeleted(const std::string& output) {
  std::map<std::string, std::string> names;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    const auto tab = line.find('\t');
    const auto star = line.find("* ");
    if (tab == std::string::npos || star == std::string::npos) continue;
    const std::string inode = line.substr(star + 2, line.find(':', star) - star - 2);
    std::string path = line.substr(tab + 1);
    if (path.rfind("$OrphanFiles/OrphanFile-", 0) == 0) continue;
    names[path] = inode;
  }
  return names;
}

}  // namespace ntfstest
