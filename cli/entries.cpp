/*
 * Resolves paths typed by the user to folders and entries on a scanned volume by walking the tree
 * one name at a time. Every lookup is an EnumSubItems enumeration that Collect gathers into a
 * Listing. FindFolder starts at the root, or at the unknown-files folder when the first part names
 * it. For each part it tries a listed subfolder, then a folder known only through entries below
 * it, then, at the top level only, a lost folder inside the unknown-files folder. FindEntries
 * splits off the last name and an optional ":stream", finds the folder, then filters the folder's
 * children by name and stream and ranks them with BetterMatch. Ctrl-C is checked both in the
 * callback and after each enumeration.
 */
#include "entries.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <tuple>

#include "arguments.h"
#include "fsengine/error_codes.h"
#include "fsengine/wide_string.h"
#include "library.h"
#include "progress.h"
#include "text.h"

namespace cli {
namespace {

// Both the deleted and the existing bit are set, so plain listings see every entry.
constexpr std::uint8_t kAllEntries = FSE_SET_BIT(et_deleted) | FSE_SET_BIT(et_nondeleted);

// Keeps only the item pointer and ignores the progress counts. It returns 1 once Ctrl-C has been
// pressed, and Enumerate then records the cancellation.
FseBool FSE_CALL Collect(PItemData item, int64_t /*current*/, int64_t /*total*/, void* user) {
  static_cast<std::vector<PItemData>*>(user)->push_back(item);
  return Interrupted() ? 1 : 0;
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  // The appended "/" flushes the last part. Empty parts from leading or doubled separators are
  // dropped, so "\docs//a.txt" gives {"docs", "a.txt"}.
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
  // Only a two-character first part ending in ':' whose upper-cased letter equals the volume's
  // letter is dropped. "F:" on volume E stays as a folder name.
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
  // A cancelled listing is not an error here, so its partial children are still returned.
  if (listing.result.errorcode != fse::kErrorNone && listing.result.errorcode != fse::kErrorCancelled) {
    throw SourceError("cannot list " + folder.path + ": " + ErrorText(listing.result.errorcode));
  }
  return std::move(listing.entries);
}

// Existing before deleted, exact spelling before other case, then the better quality.
bool BetterMatch(const PItemData a, const PItemData b, const std::u16string& name) {
  const auto key = [&name](const PItemData e) {
    // In the tuple, false sorts before true, which puts existing entries before deleted ones and
    // exact spelling before a different case. Quality is negated so that higher quality comes
    // first: 95 becomes -95, which sorts before -80.
    return std::make_tuple(e->bisDeleted != 0, std::u16string_view(e->strFileName) != name, -e->wQuality);
  };
  return key(a) < key(b);
}

// Generated names of lost folders end in a blank that a typed path does not carry.
std::u16string_view WithoutTrailingBlanks(std::u16string_view name) {
  while (!name.empty() && name.back() == u' ') name.remove_suffix(1);
  return name;
}

// A name matches case-insensitively, either directly or with trailing blanks ignored on both
// sides. Entries without a name are skipped, and with foldersOnly so are non-directories.
std::vector<PItemData> Named(const std::vector<PItemData>& entries, const std::string& name, bool foldersOnly) {
  const std::u16string wanted = Utf16(name);
  std::vector<PItemData> found;
  for (const PItemData entry : entries) {
    if (entry->strFileName == nullptr || (foldersOnly && entry->bisDirectory == 0)) continue;
    if (fse::EqualsIgnoreCase(entry->strFileName, wanted) ||
        fse::EqualsIgnoreCase(WithoutTrailingBlanks(entry->strFileName), WithoutTrailingBlanks(wanted))) {
      found.push_back(entry);
    }
  }
  // A stable sort keeps the enumeration order among entries with equal keys.
  std::stable_sort(found.begin(), found.end(), [&wanted](auto a, auto b) { return BetterMatch(a, b, wanted); });
  return found;
}

std::string JoinShown(const std::string& folder, const std::string& name) {
  // The folder path already ends in a backslash, so "\docs\" and "old" give "\docs\old\".
  return folder + name + "\\";
}

FolderRef UnknownFilesFolder(const Volume& volume) {
  // The unknown-files folder is addressed by FSE_PARENT_UNKNOWN_FILES with idEx -1. It is shown as
  // "\NAME\", using the name of the volume's unknown-files entry.
  return {FSE_PARENT_UNKNOWN_FILES, -1, "\\" + Utf8(volume.UnknownFiles()->strFileName) + "\\"};
}

// A folder path as a typed path and a listing's folder column can both be compared: without the drive,
// between backslashes, without the blanks that end generated names.
std::u16string ComparableFolder(std::u16string_view path) {
  // A drive prefix is dropped and the result always starts and ends with a backslash. For example,
  // "E:\docs\lost \" becomes "\docs\lost\".
  if (path.size() >= 2 && path[1] == u':') path.remove_prefix(2);
  std::u16string result(1, u'\\');
  std::u16string part;
  for (const char16_t c : std::u16string(path) + u"\\") {
    if (c != u'\\') {
      part += c;
    } else if (!part.empty()) {
      result += std::u16string(WithoutTrailingBlanks(part)) + u"\\";
      part.clear();
    }
  }
  return result;
}

// A folder that listings show only through what lies in it (system folders such as $Extend are never
// listed themselves): found as the parent of an entry below start whose folder is that path.
std::optional<FolderRef> FolderOfListedEntries(const Volume& volume, const FolderRef& start, const std::string& path) {
  // This lists everything below start recursively, so the fallback costs a full walk of that
  // subtree.
  _EnumOptions options = PlainOptions(start);
  options.bRecurseFolders = 1;
  const Listing listing = Enumerate(volume, options);
  const std::u16string wanted = ComparableFolder(Utf16(path));
  for (const PItemData entry : listing.entries) {
    // The first entry whose folder column equals the wanted path supplies the folder's identity
    // through its parent ids. Entries with a negative parent id are skipped.
    if (entry->lParentFolderID >= 0 && entry->strFolder != nullptr &&
        fse::EqualsIgnoreCase(ComparableFolder(entry->strFolder), wanted)) {
      return FolderRef{entry->lParentFolderID, entry->lParentFolderIDEx, path};
    }
  }
  return std::nullopt;
}

// The next folder down from folder: a listed subfolder of that name, else a folder known only by its
// entries, else (at the top) a lost folder of the unknown-files entry, whose entries show its name.
std::optional<FolderRef> Subfolder(const Volume& volume, const FolderRef& folder, const std::string& part, bool top) {
  // A listed subfolder is tried first, then a folder known by its contents. The unknown-files
  // fallback follows only when top is set.
  const std::string path = JoinShown(folder.path, part);
  if (const auto matches = Named(Children(volume, folder, false), part, true); !matches.empty()) {
    return FolderRef{matches.front()->lEntryID, matches.front()->lEntryIDEx, path};
  }
  if (auto found = FolderOfListedEntries(volume, folder, path)) return found;
  if (!top) return std::nullopt;
  const FolderRef unknown = UnknownFilesFolder(volume);
  if (const auto matches = Named(Children(volume, unknown, false), part, true); !matches.empty()) {
    // The path shown for a lost folder lies under the unknown-files folder, not under the folder
    // being walked.
    return FolderRef{matches.front()->lEntryID, matches.front()->lEntryIDEx, JoinShown(unknown.path, part)};
  }
  return std::nullopt;
}

}  // namespace

Listing Enumerate(const Volume& volume, _EnumOptions& options) {
  Listing listing;
  Library().EnumSubItems(&listing.result, volume.Handle(), &options, &Collect, &listing.entries);
  // A Ctrl-C that arrives while the library still reports no error is recorded as cancelled, so
  // callers can tell that the listing is partial.
  if (Interrupted() && listing.result.errorcode == fse::kErrorNone) listing.result.errorcode = fse::kErrorCancelled;
  return listing;
}

_EnumOptions PlainOptions(const FolderRef& folder) {
  // Starts from DefaultEnumOptions and then sets all entry kinds and the folder identity.
  // BuildFilter overwrites fields of the result afterwards.
  _EnumOptions options = DefaultEnumOptions();
  options.eEnumType = kAllEntries;
  options.lParentFolderID = folder.id;
  options.lParentFolderIDEx = folder.idEx;
  return options;
}

FolderRef FindFolder(const Volume& volume, const std::string& path) {
  auto parts = VolumeParts(volume, path);
  // The walk starts at the root, shown as "\".
  FolderRef folder{volume.Root()->lEntryID, volume.Root()->lEntryIDEx, "\\"};
  // The first part is compared with the name of the volume's unknown-files entry. When it matches,
  // the walk continues inside that folder, where folder.id no longer equals the root id, so
  // Subfolder gets top == false.
  if (!parts.empty() && fse::EqualsIgnoreCase(Utf16(parts.front()), volume.UnknownFiles()->strFileName)) {
    folder = UnknownFilesFolder(volume);
    parts.erase(parts.begin());
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // top holds only for the first part of a walk from the root.
    const auto next = Subfolder(volume, folder, parts[i], i == 0 && folder.id == volume.Root()->lEntryID);
    if (!next) {
      // The message names the deepest folder that was reached and the ls command that would show
      // its contents.
      throw SourceError("there is no folder '" + parts[i] + "' in " + folder.path + " (`retrievo-cli ls SOURCE " +
                        folder.path + "` shows what is there)");
    }
    folder = *next;
  }
  return folder;
}

std::vector<PItemData> FindEntries(const Volume& volume, const std::string& path) {
  auto parts = VolumeParts(volume, path);
  // An empty path, or one that held only the drive, yields the root entry alone.
  if (parts.empty()) return {volume.Root()};
  std::string name = parts.back();
  parts.pop_back();
  std::string stream;
  // The first colon splits off a stream, so "a.txt:s1" gives name "a.txt" and stream "s1". A drive
  // prefix was already removed as its own part.
  if (const auto colon = name.find(':'); colon != std::string::npos) {
    stream = name.substr(colon + 1);
    name = name.substr(0, colon);
  }
  std::string folderPath;
  // The folder parts are rejoined with backslashes, and FindFolder splits them again.
  for (const auto& part : parts) folderPath += part + "\\";
  const FolderRef folder = FindFolder(volume, folderPath);
  // Alternate data streams are enumerated only when a stream is named.
  const auto children = Children(volume, folder, !stream.empty());
  auto found = Named(children, name, false);
  // Keeps only entries whose stream name equals the one asked for. With no stream named, only
  // entries with a missing or empty stream name remain.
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

std::string EntryPath(const _ItemData& entry) {
  std::string path = Utf8(entry.strFullPath != nullptr ? entry.strFullPath : entry.strFileName);
  // A trailing backslash is removed only from paths longer than 3 characters, so "E:\" stays as it
  // is while "E:\docs\" becomes "E:\docs".
  if (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

std::string DisplayName(const _ItemData& entry) {
  std::string name = Utf8(entry.strFileName);
  // The ":stream" suffix is added only for a non-empty stream name.
  if (entry.strDataStreamName != nullptr && entry.strDataStreamName[0] != 0) {
    name += ":" + Utf8(entry.strDataStreamName);
  }
  return name;
}

}  // namespace cli
