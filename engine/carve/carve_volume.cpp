/*
 * Presents carved files as a browsable volume with a root, a folder named folders_.top, and one
 * folder per type-folder name holding an Entry for each carved file. Start opens the volume and
 * runs Run on a worker thread. Run carves the whole volume or its free ranges and calls Add for
 * each hit, which extends the tree under mutex_. Enumeration and query calls read that tree under
 * the same mutex while carving goes on. Wait blocks until Run ends, and RecycleEntry copies a file
 * or folder tree out through SaveFolderTree and SaveFile.
 */
#include "carve/carve_volume.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "fsengine/entry_filters.h"
#include "fsengine/fsengine_api.h"
#include "fsengine/wide_string.h"

namespace fse {
namespace {

// Identities of the folders; carved files are named by their byte offset (>= 0).
constexpr std::int64_t kRootId = -16;
// Folder identities are negative, so they never meet a file's identity, which is its byte offset.
constexpr std::int64_t kCarvedId = -17;
// A type folder's identity is computed after its map slot is inserted, so the first one gets
// −1001, the next −1002, and so on.
constexpr std::int64_t kFirstTypeId = -1000;
// Each save writes at most this many bytes (1 MiB) per write.
constexpr std::int64_t kCopyPieceBytes = 1 << 20;

// A carved file's bytes, read from the volume where its pieces lie.
class RangeStream : public ReadStream, public StreamProvider {
 public:
  RangeStream(RawVolumeHandle handle, std::vector<ByteRange> pieces) : handle_(handle), pieces_(std::move(pieces)) {
    for (const ByteRange& piece : pieces_) length_ += piece.length;
  }
  [[nodiscard]] std::int64_t Size() const override { return length_; }
  [[nodiscard]] const std::vector<ByteRange>& Pieces() const { return pieces_; }
  ReadStream* GetReadStream() override { return this; }

 protected:
  // Walks the pieces while keeping each piece's logical start, skips those that end before the
  // current position, and stops on a short read. Example: pieces of 100 and 50 bytes, position 120
  // and a 20-byte out. The first piece gives at = 120 and is skipped; the second gives at = 20 and
  // reads its bytes 20..39.
  std::int64_t ReadAt(std::int64_t position, std::span<std::uint8_t> out) override {
    std::size_t done = 0;
    std::int64_t pieceStart = 0;
    for (const ByteRange& piece : pieces_) {
      if (done == out.size()) break;
      const std::int64_t at = position + static_cast<std::int64_t>(done) - pieceStart;
      pieceStart += piece.length;
      if (at >= piece.length) continue;
      const auto count = static_cast<std::size_t>(
          std::min<std::int64_t>(piece.length - at, static_cast<std::int64_t>(out.size() - done)));
      const std::size_t got = ReadVolumeBytes(handle_, piece.offset + at, out.subspan(done, count));
      done += got;
      if (got < count) break;
    }
    // A read cut short, whether by a read failure or by running past the last piece, is noted as a
    // read error.
    if (done < out.size()) NoteReadError();
    return static_cast<std::int64_t>(done);
  }

 private:
  RawVolumeHandle handle_;
  std::vector<ByteRange> pieces_;
  std::int64_t length_ = 0;
};

std::vector<ByteRange> PiecesOf(const CarvedItem& item) {
  // An item without pieces is one contiguous range from its offset.
  return item.pieces.empty() ? std::vector<ByteRange>{{item.offset, item.length}} : item.pieces;
}

std::u16string CarvedName(const CarvedItem& item) {
  char offset[32];
  // The name is the offset padded to ten digits: offset 123,456 with extension jpg and no title
  // gives "f0000123456.jpg".
  std::snprintf(offset, sizeof offset, "f%010" PRId64, item.offset);
  std::u16string name = ToUtf16(offset);
  const std::u16string title = TitleForName(item.title);
  if (!title.empty()) name += u"_" + title;
  return name + u"." + ToUtf16(item.extension);
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  // Only A–Z are folded, which is enough for the ASCII folder paths built here.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// A folder name from the caller names one folder: no separators, no way up.
std::u16string FolderName(std::u16string_view text) {
  std::u16string name(text);
  std::replace_if(
      name.begin(), name.end(), [](char16_t c) { return c == u'\\' || c == u'/' || c < 0x20; }, u'_');
  // Separators and control characters become '_', and "." or ".." become "_".
  return name == u"." || name == u".." ? u"_" : name;
}

}  // namespace

std::optional<CarveFolders> CarveFolders::Parse(std::u16string_view text) {
  CarveFolders folders;
  std::size_t start = 0;
  bool first = true;
  // The text splits at '|': the first part is the top folder and must not be empty, and each later
  // part reads name=ext;ext. Example: "Found|Pictures=JPG;png|Other=*" maps jpg and png to
  // Pictures and "*" to Other. An empty text yields nullopt.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find(u'|', start), text.size());
    const std::u16string_view part = text.substr(start, end - start);
    start = end + 1;
    if (first) {
      if (part.empty()) return std::nullopt;
      folders.top = FolderName(part);
      first = false;
      continue;
    }
    const std::size_t equals = part.find(u'=');
    // A part without '=', or with '=' first, names no folder and is skipped.
    if (equals == 0 || equals == std::u16string_view::npos) continue;
    const std::u16string name = FolderName(part.substr(0, equals));
    std::string extensions = ToUtf8(std::u16string(part.substr(equals + 1)));
    // Extensions are lowercased here and looked up as given, so callers pass lowercase extensions.
    std::transform(extensions.begin(), extensions.end(), extensions.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::size_t from = 0;
    while (from <= extensions.size()) {
      const std::size_t to = std::min(extensions.find(';', from), extensions.size());
      const std::string extension = extensions.substr(from, to - from);
      // The first folder naming an extension keeps it.
      if (!extension.empty()) folders.byExtension.emplace(extension, name);
      from = to + 1;
    }
  }
  return folders;
}

// An extension's own folder wins over "*", and without either the files go to a folder named after
// the extension.
std::u16string CarveFolders::FolderOf(const std::string& extension) const {
  if (const auto it = byExtension.find(extension); it != byExtension.end()) return it->second;
  if (const auto it = byExtension.find("*"); it != byExtension.end()) return it->second;
  return ToUtf16(extension);
}

// The item's string pointers point into this Folder's own strings, which is why copying is deleted
// and why the names must not change once the Folder is built.
struct CarveVolume::Folder {
  PItemData item = NewItemData();
  std::u16string name;
  std::u16string folderPath;
  std::u16string fullPath;
  std::vector<Folder*> folders;
  std::vector<Entry*> files;
  Folder(std::int64_t id, std::int64_t parentId, std::u16string folderName, const std::u16string& parentPath)
      : name(std::move(folderName)),
        folderPath(parentPath),
        fullPath(parentPath + name + (name.empty() ? u"" : u"\\")) {
    item->lEntryID = id;
    item->lEntryIDEx = 0;
    item->lParentFolderID = parentId;
    item->lParentFolderIDEx = parentId == -1 ? -1 : 0;
    item->bisDirectory = 1;
    item->dwFileFlags = 0x10;
    item->strFileName = name.data();
    item->strFolder = parentId == -1 ? nullptr : folderPath.data();
    item->strFullPath = fullPath.data();
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() { FreeItemData(item); }
};

struct CarveVolume::Entry {
  PItemData item = NewItemData();
  std::u16string name;
  std::u16string folderPath;  // without the closing backslash, as the file systems' readers give it
  std::u16string fullPath;
  // Points to the Folder that holds the Entry in its files list.
  const Folder* folder;
  RangeStream stream;
  TCommonStream common;
  // The item's pointers point into the Entry's own strings and to common, which reads through
  // stream. This is why copying is deleted.
  Entry(const CarvedItem& carved, const Folder& parent, RawVolumeHandle handle)
      : name(CarvedName(carved)),
        folderPath(parent.fullPath.substr(0, parent.fullPath.size() - 1)),
        fullPath(parent.fullPath + name),
        folder(&parent),
        stream(handle, PiecesOf(carved)) {
    common.SetFatEntry(&stream);
    item->lEntryID = carved.offset;
    item->lEntryIDEx = 0;
    item->lParentFolderID = parent.item->lEntryID;
    item->lParentFolderIDEx = 0;
    // Carved files are marked deleted, and enumeration and the statistics count them as deleted
    // files.
    item->bisDeleted = 1;
    item->lCreateTime = carved.time;
    item->lModifiedTime = carved.time;
    item->lStreamDataSize = carved.length;
    item->wQuality = carved.quality;
    item->strFileName = name.data();
    item->strFolder = folderPath.data();
    item->strFullPath = fullPath.data();
    item->Reserved3 = &common;
  }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  ~Entry() { FreeItemData(item); }
};

CarveVolume::CarveVolume() = default;

CarveVolume::~CarveVolume() {
  // Setting stop_ makes the worker's progress callback end the carve. The thread uses this object,
  // so it is joined before the members are destroyed.
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

int CarveVolume::Start(char16_t drive, CarveSettings settings, FreeSpace freeSpace, TOnProgressCallback callback,
                       void* userData) {
  // On an open failure nothing is set up and no thread starts.
  const int code = TCommonVolume::OpenVolume(drive, false, true);
  if (code != kErrorNone) return code;
  FDrive = drive;
  settings_ = std::move(settings);
  carveCallback_ = callback;
  carveUserData_ = userData;
  const std::u16string drivePath = std::u16string(1, drive) + u":\\";
  // The root's empty name makes its full path just the drive path, such as "C:\".
  root_ = std::make_unique<Folder>(kRootId, -1, u"", drivePath);
  carved_ = std::make_unique<Folder>(kCarvedId, kRootId, folders_.top, root_->fullPath);
  root_->folders.push_back(carved_.get());
  FRootEntry->lEntryID = kRootId;
  FRootEntry->bisDirectory = 1;
  FRootEntry->strFullPath = root_->fullPath.data();
  FRootEntry->strFileName = root_->fullPath.data();
  running_ = true;
  worker_ = std::thread([this, freeSpace = std::move(freeSpace)] { Run(freeSpace); });
  return kErrorNone;
}

void CarveVolume::Run(const FreeSpace& freeSpace) {
  int code = kErrorNone;
  std::vector<ByteRange> ranges;
  // The whole volume is one range. Otherwise the free-space callback either gives ranges or sets
  // code, and an empty answer without a code counts as unsupported.
  if (settings_.whole) {
    ranges.push_back({0, VolumeSizeBytes(FVolume)});
  } else if (auto free = freeSpace ? freeSpace(code) : std::nullopt) {
    ranges = std::move(*free);
  } else if (code == kErrorNone) {
    code = kErrorUnsupportedFileSystem;
  }
  if (code == kErrorNone) {
    const RawVolumeHandle handle = FVolume;
    CarveSource source(
        [handle](std::int64_t offset, std::span<std::uint8_t> out) { return ReadVolumeBytes(handle, offset, out); },
        VolumeSizeBytes(FVolume));
    Carver carver(source, settings_);
    const bool completed = carver.Run(
        ranges, [this](const CarvedItem& item) { Add(item); },
        [this](std::int64_t done, std::int64_t total) {
          // A nonzero answer from the caller stops the carve, and so does the destructor's stop_.
          // Returning stop_ tells the carver whether to stop.
          if (carveCallback_ != nullptr && carveCallback_(0, u"", done, total, carveUserData_) != 0) stop_ = true;
          return stop_.load();
        });
    if (!completed) code = kErrorCancelled;
  }
  // The result and running_ change under the lock that Wait's predicate reads, so no wakeup is
  // lost.
  const std::lock_guard lock(mutex_);
  result_ = code;
  running_ = false;
  finished_.notify_all();
}

void CarveVolume::Add(const CarvedItem& item) {
  Entry* added = nullptr;
  {
    const std::lock_guard lock(mutex_);
    const std::u16string name = folders_.FolderOf(item.extension);
    // Folders are keyed by their UTF-8 name, so every extension mapped to one name shares one
    // folder.
    auto& folder = typeFolders_[ToUtf8(name)];
    if (!folder) {
      const auto id = kFirstTypeId - static_cast<std::int64_t>(typeFolders_.size());
      folder = std::make_unique<Folder>(id, kCarvedId, name, carved_->fullPath);
      carved_->folders.push_back(folder.get());
    }
    files_.push_back(std::make_unique<Entry>(item, *folder, FVolume));
    // The Entry lives behind a unique_ptr, so `added` stays valid when files_ grows.
    added = files_.back().get();
    folder->files.push_back(added);
    ++FStats.ideletedfiles;
  }
  // The callback runs outside the lock, so it may ask the volume about entries.
  if (carveCallback_ != nullptr &&
      carveCallback_(FSE_PROGRESS_CARVED_FILE, added->fullPath.c_str(), item.offset, item.length, carveUserData_) != 0)
    stop_ = true;
}

int CarveVolume::Wait(std::uint32_t timeoutMs) {
  std::unique_lock lock(mutex_);
  // Returns −1 on timeout, and otherwise Run's result code.
  if (!finished_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !running_; })) return -1;
  return result_;
}

// The caller holds mutex_. Only directories match, and type folders are found by a linear scan.
CarveVolume::Folder* CarveVolume::FolderOf(PItemData entry) {
  if (entry == nullptr || entry->bisDirectory == 0) return nullptr;
  if (entry->lEntryID == kRootId) return root_.get();
  if (entry->lEntryID == kCarvedId) return carved_.get();
  for (auto& [name, folder] : typeFolders_) {
    if (folder->item->lEntryID == entry->lEntryID) return folder.get();
  }
  return nullptr;
}

CarveVolume::Entry* CarveVolume::FileOf(PItemData entry) {
  // The caller holds mutex_. Only non-directories match, found by a linear search over files_.
  if (entry == nullptr || entry->bisDirectory != 0) return nullptr;
  const auto it = std::find_if(files_.begin(), files_.end(),
                               [&](const auto& file) { return file->item->lEntryID == entry->lEntryID; });
  return it == files_.end() ? nullptr : it->get();
}

// Gathers the folder's own files first, then those of each subfolder depth-first. The caller holds
// mutex_.
std::vector<CarveVolume::Entry*> CarveVolume::FilesBelow(const Folder& folder) {
  std::vector<Entry*> files(folder.files);
  for (const Folder* child : folder.folders) {
    const auto below = FilesBelow(*child);
    files.insert(files.end(), below.begin(), below.end());
  }
  return files;
}

bool CarveVolume::isFolderEmpty(PItemData entry) {
  const std::lock_guard lock(mutex_);
  const Folder* folder = FolderOf(entry);
  // An entry that is not a known folder counts as empty.
  return folder == nullptr || (folder->files.empty() && folder->folders.empty());
}

bool CarveVolume::HasDeletedChilds(PItemData entry) {
  const std::lock_guard lock(mutex_);
  const Folder* folder = FolderOf(entry);
  return folder != nullptr && !FilesBelow(*folder).empty();
}

int CarveVolume::SubFolderCount(PItemData entry) {
  const std::lock_guard lock(mutex_);
  const Folder* folder = FolderOf(entry);
  return folder == nullptr ? 0 : static_cast<int>(folder->folders.size());
}

bool CarveVolume::EntryIsIndirectChildOf(PItemData entry, std::int64_t parentId, std::int64_t /*parentIdEx*/) {
  if (entry == nullptr) return false;
  // Everything except the root lies below the root, and everything except the root and the carved
  // folder lies below the carved folder. Type folders hold only files, since Add creates folders
  // only under the carved folder.
  if (parentId == kRootId) return entry->lEntryID != kRootId;
  if (parentId == kCarvedId) return entry->lEntryID != kRootId && entry->lEntryID != kCarvedId;
  return entry->bisDirectory == 0 && entry->lParentFolderID == parentId;
}

// The entries below the options' parent, gathered under the lock; the caller's callback runs without it,
// so that it may ask the volume about an entry (its subfolders, its deleted children).
std::vector<PItemData> CarveVolume::Candidates(const _EnumOptions& options, _EnumResult& result) {
  const std::lock_guard lock(mutex_);
  std::vector<PItemData> candidates;
  // FSE_PARENT_WHOLE_VOLUME gives every file, and FSE_PARENT_UNKNOWN_FILES gives nothing.
  if (options.lParentFolderID == FSE_PARENT_WHOLE_VOLUME) {
    for (const Entry* file : FilesBelow(*root_)) candidates.push_back(file->item);
  } else if (options.lParentFolderID != FSE_PARENT_UNKNOWN_FILES) {
    _ItemData probe{};
    probe.bisDirectory = 1;
    probe.lEntryID = options.lParentFolderID;
    const Folder* folder = FolderOf(&probe);
    if (folder == nullptr) {
      result.errorcode = kErrorParentNotFound;
      return candidates;
    }
    // Child folders are listed before files, and they are descended into only when bRecurseFolders
    // asks for it.
    std::vector<const Folder*> pending{folder};
    while (!pending.empty()) {
      const Folder* current = pending.back();
      pending.pop_back();
      for (const Folder* child : current->folders) {
        candidates.push_back(child->item);
        if (options.bRecurseFolders != 0) pending.push_back(child);
      }
      for (const Entry* file : current->files) candidates.push_back(file->item);
    }
  }
  return candidates;
}

_EnumResult CarveVolume::StartEnumeration(PEnumOptions options) {
  _EnumResult result{};
  // A whole-volume listing holds only files, so only deleted entries are asked for.
  if (options->lParentFolderID == FSE_PARENT_WHOLE_VOLUME) options->eEnumType = FSE_SET_BIT(et_deleted);
  const std::vector<PItemData> candidates = Candidates(*options, result);
  const std::u16string mask = options->strWildMask == nullptr ? u"" : options->strWildMask;
  std::int64_t position = 0;
  for (const PItemData item : candidates) {
    // position counts every candidate, including those filtered out, so that it and the candidate
    // total describe progress through the whole list.
    ++position;
    const bool isDir = item->bisDirectory != 0;
    // Folders count as non-deleted entries and carved files as deleted ones.
    const std::uint8_t wanted = isDir ? FSE_SET_BIT(et_nondeleted) : FSE_SET_BIT(et_deleted);
    if ((options->eEnumType & wanted) == 0) continue;
    if (!mask.empty() && mask != u"*" && !fse::MatchesMaskMulti(item->strFileName, mask)) continue;
    // Size and quality limits apply to files only.
    if (!isDir && (!MatchesSize(item->lStreamDataSize, options) || item->wQuality < options->wMinQuality)) continue;
    if (options->lDateFrom != -1 && !MatchesDate(item->lCreateTime, item->lModifiedTime, item->lLastReadTime, options))
      continue;
    if (!MatchesFlags(isDir, item->dwFileFlags, options)) continue;
    ++(isDir ? result.itotalfolders : result.ideletedfiles);
    if (DoEnumerate(item, position, static_cast<std::int64_t>(candidates.size()))) {
      result.errorcode = kErrorCancelled;
      break;
    }
  }
  return result;
}

bool CarveVolume::PathToID(const std::u16string& path, std::int64_t& id, std::int64_t& idx) {
  const std::lock_guard lock(mutex_);
  std::vector<const Folder*> folders{root_.get(), carved_.get()};
  for (const auto& [name, folder] : typeFolders_) folders.push_back(folder.get());
  for (const Folder* folder : folders) {
    // Every folder's fullPath ends with a backslash, so a path matches only with one. Files are
    // never found here.
    if (EqualsIgnoringCase(folder->fullPath, path)) {
      id = folder->item->lEntryID;
      idx = 0;
      return true;
    }
  }
  return false;
}

std::int64_t CarveVolume::RecycleEntry(PItemData entry, const std::u16string& DestinationFolder,
                                       bool /*RestoreExistingFiles*/) {
  Entry* file = nullptr;
  Folder* folder = nullptr;
  {
    // The lookup is done under the lock, which is released before saving so that carving and
    // queries go on meanwhile.
    const std::lock_guard lock(mutex_);
    file = FileOf(entry);
    folder = file == nullptr ? FolderOf(entry) : nullptr;
  }
  if (file == nullptr && folder == nullptr) return 0;
  saveStopped_ = false;
  int code = kErrorNone;
  std::string text;
  const std::unique_ptr<SaveFolder> target = SaveFolder::Open(ToUtf8(DestinationFolder), code, text);
  // For a folder, the total comes from a dry run that sums the file sizes without creating
  // anything.
  const std::int64_t total = file != nullptr ? file->stream.Size()
                             : folder        ? SaveFolderTree(*folder, *target, true)
                                             : 0;
  BeginRecycling(target ? total : 0);
  std::int64_t written = 0;
  if (!target) {
    ReportSaveFailure(file != nullptr ? file->fullPath : folder->fullPath, code, text);
  } else if (file != nullptr) {
    written = SaveFile(*file, *target);
  } else {
    written = SaveFolderTree(*folder, *target, false);
  }
  // A save stopped without an error of its own is reported as cancelled.
  if (saveStopped_ && saveErrorCode_ == kErrorNone) saveErrorCode_ = kErrorCancelled;
  EndRecycling();
  return written;
}

std::int64_t CarveVolume::SaveFolderTree(Folder& folder, SaveFolder& target, bool dryRun) {
  std::vector<Folder*> folders;
  std::vector<Entry*> files;
  {
    // Add may grow these lists while carving runs, so copies taken under the lock are walked
    // instead.
    const std::lock_guard lock(mutex_);
    folders = folder.folders;
    files = folder.files;
  }
  std::unique_ptr<SaveFolder> created;
  SaveFolder* into = &target;
  // The root is saved into the target itself. Every other folder first gets a subfolder of its
  // name, and if that fails its contents are skipped.
  if (!dryRun && &folder != root_.get()) {
    int code = kErrorNone;
    std::string text;
    created = target.Subfolder(folder.name, code, text);
    if (!created) {
      if (ReportSaveFailure(folder.fullPath, code, text)) saveStopped_ = true;
      return 0;
    }
    into = created.get();
  }
  std::int64_t total = 0;
  // Files come before subfolders, and the loops end once a report or the progress callback has
  // stopped the save.
  for (Entry* file : files) {
    if (saveStopped_) break;
    total += dryRun ? file->stream.Size() : SaveFile(*file, *into);
  }
  for (Folder* child : folders) {
    if (saveStopped_) break;
    total += SaveFolderTree(*child, *into, dryRun);
  }
  return total;
}

std::int64_t CarveVolume::SaveFile(Entry& file, SaveFolder& folder) {
  FCurrentData = file.fullPath;
  int code = kErrorNone;
  std::string text;
  const std::unique_ptr<OutputFile> output = folder.CreateFile(file.name, code, text);
  if (!output) {
    if (ReportSaveFailure(file.fullPath, code, text)) saveStopped_ = true;
    return 0;
  }
  // A stream of its own: the entry's stream may be in use by a preview at the same time.
  RangeStream stream(FVolume, file.stream.Pieces());
  // The buffer is at most 1 MiB, and a zero-length file gets an empty buffer and skips the loop.
  std::vector<std::uint8_t> piece(static_cast<std::size_t>(std::min(stream.Size(), kCopyPieceBytes)));
  std::int64_t copied = 0;
  bool complete = true;
  while (copied < stream.Size() && !saveStopped_) {
    const std::int64_t got = stream.Read(piece.data(), std::min(stream.Size() - copied, kCopyPieceBytes));
    if (got <= 0 || !output->Write(std::span<const std::uint8_t>(piece.data(), static_cast<std::size_t>(got)))) {
      complete = false;
      break;
    }
    copied += got;
    if (DoProgress(0, got, 0)) saveStopped_ = true;
  }
  const bool closed = output->Close();
  // Errors in the output take precedence, then any shortfall in reading. A file is reported as
  // saved only when every byte was copied, which a stopped save misses. The bytes copied are
  // returned in every case.
  if (!closed || output->ErrorCode() != kErrorNone) {
    if (ReportSaveFailure(file.fullPath, output->ErrorCode(), output->ErrorText())) saveStopped_ = true;
  } else if (!complete || stream.HadReadError()) {
    if (ReportSaveFailure(file.fullPath, kErrorReadData, "the carved bytes could not all be read")) saveStopped_ = true;
  } else if (copied == stream.Size()) {
    if (ReportFileSaved(output->Path(), file.fullPath, file.item->lEntryID, 0, copied)) saveStopped_ = true;
  }
  return copied;
}

}  // namespace fse
