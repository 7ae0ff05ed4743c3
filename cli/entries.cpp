#include "entries.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "arguments.h"
#include "fsengine/error_codes.h"
#include "fsengine/wide_string.h"
#include "library.h"
#include "progress.h"
#include "text.h"

namespace cli {
namespace {

constexpr std::uint8_t kAllEntries = FSE_SET_BIT(et_deleted) | FSE_SET_BIT(et_nondeleted);

FseBool FSE_CALL Collect(PItemData item, int64_t /*current*/, int64_t /*total*/, void* user) {
  static_cast<std::vector<PItemData>*>(user)->push_back(item);
  return Interrupted() ? 1 : 0;
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : path + "/") {
    if (c == '/' || c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  return parts;
}

// Drops a leading "E:" of the scanned drive.
std::vector<std::string> VolumeParts(const Volume& volume, const std::string& path) {
  auto parts = SplitPath(path);
  if (!parts.empty() && parts.front().size() == 2 && parts.front()[1] == ':' &&
      std::toupper(static_cast<unsigned char>(parts.front()[0])) == volume.Letter()) {
    parts.erase(parts.begin());
  }
  return parts;
}

std::vector<PItemData> Children(const Volume& volume, const FolderRef& folder, bool streams) {
  _EnumOptions options = PlainOptions(folder);
  options.enumalternatedatastreams = streams ? 1 : 0;
  Listing listing = Enumerate(volume, options);
  if (listing.result.errorcode != fse::kErrorNone && listing.result.errorcode != fse::kErrorCancelled) {
    throw SourceError("cannot list " + folder.path + ": " + ErrorText(listing.result.errorcode));
  }
  return std::move(listing.entries);
}

// Existing before deleted, exact spelling before other case, then the better quality.
bool BetterMatch(const PItemData a, const PItemData b, const std::u16string& name) {
  const auto key = [&name](const PItemData e) {
    return std::make_tuple(e->bisDeleted != 0, std::u16string_view(e->strFileName) != name, -e->wQuality);
  };
  return key(a) < key(b);
}

std::vector<PItemData> Named(const std::vector<PItemData>& entries, const std::string& name, bool foldersOnly) {
  const std::u16string wanted = Utf16(name);
  std::vector<PItemData> found;
  for (const PItemData entry : entries) {
    if (entry->strFileName == nullptr || (foldersOnly && entry->bisDirectory == 0)) continue;
    if (fse::EqualsIgnoreCase(entry->strFileName, wanted)) found.push_back(entry);
  }
  std::stable_sort(found.begin(), found.end(), [&wanted](auto a, auto b) { return BetterMatch(a, b, wanted); });
  return found;
}

std::string JoinShown(const std::string& folder, const std::string& name) {
  return folder + name + "\\";
}

}  // namespace

Listing Enumerate(const Volume& volume, _EnumOptions& options) {
  Listing listing;
  Library().EnumSubItems(&listing.result, volume.Handle(), &options, &Collect, &listing.entries);
  if (Interrupted() && listing.result.errorcode == fse::kErrorNone) listing.result.errorcode = fse::kErrorCancelled;
  return listing;
}

_EnumOptions PlainOptions(const FolderRef& folder) {
  _EnumOptions options = DefaultEnumOptions();
  options.eEnumType = kAllEntries;
  options.lParentFolderID = folder.id;
  options.lParentFolderIDEx = folder.idEx;
  return options;
}

FolderRef FindFolder(const Volume& volume, const std::string& path) {
  auto parts = VolumeParts(volume, path);
  FolderRef folder{volume.Root()->lEntryID, volume.Root()->lEntryIDEx, "\\"};
  const std::string unknown = Utf8(volume.UnknownFiles()->strFileName);
  if (!parts.empty() && fse::EqualsIgnoreCase(Utf16(parts.front()), Utf16(unknown))) {
    folder = {FSE_PARENT_UNKNOWN_FILES, -1, "\\" + unknown + "\\"};
    parts.erase(parts.begin());
  }
  for (const auto& part : parts) {
    const auto matches = Named(Children(volume, folder, false), part, true);
    if (matches.empty()) {
      throw SourceError("there is no folder '" + part + "' in " + folder.path + " (`retrievo-cli ls SOURCE " +
                        folder.path + "` shows what is there)");
    }
    folder = {matches.front()->lEntryID, matches.front()->lEntryIDEx, JoinShown(folder.path, part)};
  }
  return folder;
}

std::vector<PItemData> FindEntries(const Volume& volume, const std::string& path) {
  auto parts = VolumeParts(volume, path);
  if (parts.empty()) return {volume.Root()};
  std::string name = parts.back();
  parts.pop_back();
  std::string stream;
  if (const auto colon = name.find(':'); colon != std::string::npos) {
    stream = name.substr(colon + 1);
    name = name.substr(0, colon);
  }
  std::string folderPath;
  for (const auto& part : parts) folderPath += part + "\\";
  const FolderRef folder = FindFolder(volume, folderPath);
  const auto children = Children(volume, folder, !stream.empty());
  auto found = Named(children, name, false);
  std::erase_if(found, [&stream](const PItemData e) {
    return !fse::EqualsIgnoreCase(e->strDataStreamName != nullptr ? e->strDataStreamName : u"", Utf16(stream));
  });
  if (found.empty()) {
    const std::string shown = stream.empty() ? name : name + ":" + stream;
    throw SourceError("there is no '" + shown + "' in " + folder.path + " (`retrievo-cli ls SOURCE " + folder.path +
                      "` shows what is there)");
  }
  return found;
}

std::string DisplayName(const _ItemData& entry) {
  std::string name = Utf8(entry.strFileName);
  if (entry.strDataStreamName != nullptr && entry.strDataStreamName[0] != 0) {
    name += ":" + Utf8(entry.strDataStreamName);
  }
  return name;
}

}  // namespace cli
