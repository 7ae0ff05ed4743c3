/*
 * Builds the in-memory recycle bin of one drive. EnumFiles keeps a RecycleSource, looks for each
 * of the three layout folders at the drive root, and hands that folder and each of its direct
 * subfolders to a reader. ReadIndexFiles pairs each parsed "$I" file with its "$R" item, and
 * ReadInfo2File walks an INFO2 index record by record. Every item becomes a TRecylceEntry,
 * recycled folders are descended by ReadFolderContents, and FillItemData then gives each entry an
 * _ItemData record tagged so FromItemData can recognise it. Entries hold the source as a raw
 * pointer, so entries are always freed before the source.
 */
#include "zrrecycler.h"

#include <QByteArray>

#include <algorithm>
#include <new>

#include "recycle_index.h"

namespace {

// Deeper than any path Windows can make; stops a damaged volume whose folders loop.
constexpr int kMaxFolderDepth = 128;

// Marks the records made here, so that they can be told from the volume's (whose Reserved3 holds a
// read stream) without looking at the object behind the pointer.
constexpr char kRecycleRecordTag = 0;

// Appends "\" only when it is missing: "E:\dir" becomes "E:\dir\", while "E:\dir\" is returned
// unchanged.
QString WithBackslash(const QString& path) {
  return path.endsWith(u'\\') ? path : path + u'\\';
}

// Index just past the later of the last "\" and the last ":", or 0 when neither occurs; for
// "C:\a\b.txt" slash is 4 and colon 1, so 5 splits it into folder "C:\a\" and name "b.txt".
qsizetype NamePartStart(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'\\');
  const qsizetype colon = path.lastIndexOf(u':');
  return std::max(slash, colon) + 1;
}

// A null copy is turned into std::bad_alloc; the copies made here are released with FreeWideString
// in the destructor.
char16* DuplicateText(const QString& text) {
  char16* copy = DuplicateWideString(reinterpret_cast<const char16*>(text.utf16()));
  if (copy == nullptr) throw std::bad_alloc();
  return copy;
}

// With a hook set, it runs at indexes 0, 100, 200 and so on, so the first item of every listing
// already calls it.
void RunHook(const std::function<void()>& hook, std::size_t index) {
  if (hook && index % 100 == 0) hook();
}

}  // namespace

// Throwing on a null record means FItemData is never null in any other member.
TRecylceEntry::TRecylceEntry(RecycleSource* source) : FItemData(NewItemData()), source_(source) {
  if (FItemData == nullptr) throw std::bad_alloc();
}

// Only the two strings FillItemData duplicated are freed; strFullPath points into
// FDeletedFilename's own buffer and is not released here.
TRecylceEntry::~TRecylceEntry() {
  FreeWideString(FItemData->strFileName);
  FreeWideString(FItemData->strFolder);
  FreeItemData(FItemData);
}

bool TRecylceEntry::BinFileExists() const {
  return !FIsDirectory && source_->FileExists(FDeletedFilename);
}

std::unique_ptr<QIODevice> TRecylceEntry::OpenStream() const {
  if (FIsDirectory) return nullptr;
  return source_->Open(FDeletedFilename);
}

std::optional<std::uint32_t> TRecylceEntry::FileAttributes() const {
  return source_->Attributes(FDeletedFilename);
}

TRecylceEntry* TRecylceEntry::FromItemData(const _ItemData* item) {
  // Only a record whose pInternalData2 holds the tag's address is taken as an entry; null and
  // every volume record give nullptr without Reserved3 being read.
  if (item == nullptr || item->pInternalData2 != &kRecycleRecordTag) return nullptr;
  return static_cast<TRecylceEntry*>(item->Reserved3);
}

// Copies the entry's paths, size, time and directory flag, so it runs only after they are final;
// strFullPath points into FDeletedFilename, so that string must not change afterwards.
void TRecylceEntry::FillItemData() {
  const qsizetype nameStart = NamePartStart(Forigfilename);
  FItemData->cbSize = sizeof(_ItemData);
  FItemData->lEntryID = -1;
  FItemData->lEntryIDEx = -1;
  FItemData->strFileName = DuplicateText(Forigfilename.mid(nameStart));
  FItemData->strFolder = DuplicateText(Forigfilename.left(nameStart));
  FItemData->lStreamDataSize = FFileSize;
  FItemData->strFullPath = reinterpret_cast<char16*>(FDeletedFilename.data());
  FItemData->bisDirectory = FIsDirectory ? 1 : 0;
  FItemData->bisDeleted = 0;
  FItemData->iIconIndex = FIconIndex;
  FItemData->Reserved3 = this;
  FItemData->pInternalData2 = const_cast<char*>(&kRecycleRecordTag);
  // Local, as in every record the lists show.
  FItemData->lModifiedTime = FDeletetime;
  // With bisDeleted 0 and quality 100, FileListModel::IsWhole counts the record whole, so it shows
  // "100%" and five stars.
  FItemData->wQuality = 100;
}

// Depth-first: each child's paths are the parent's plus the listed name, and a folder child gets
// its "\" before recursing so its own children join correctly. At kMaxFolderDepth a folder is
// still listed but its contents are not read.
void TRecylceEntry::ReadFolderContents(const std::function<void()>& processMessages, int depth) {
  if (!source_->FolderExists(FDeletedFilename)) return;
  const QStringList names = source_->List(FDeletedFilename, QStringLiteral("*"));
  for (qsizetype i = 0; i < names.size(); ++i) {
    RunHook(processMessages, static_cast<std::size_t>(i));
    auto child = std::make_unique<TRecylceEntry>(source_);
    child->FDeletedFilename = FDeletedFilename + names[i];
    child->Forigfilename = WithBackslash(Forigfilename) + names[i];
    // The index file describes only the folder: its contents went to the bin with it, at its time,
    // and are as large as they are in the bin.
    child->FDeletetime = FDeletetime;
    // Folders get 0, since FileSize gives nothing for anything that is not a file.
    child->FFileSize = source_->FileSize(child->FDeletedFilename).value_or(0);
    if (source_->FolderExists(child->FDeletedFilename)) {
      child->FIsDirectory = true;
      child->FDeletedFilename += u'\\';
      child->Forigfilename += u'\\';
      if (depth < kMaxFolderDepth) child->ReadFolderContents(processMessages, depth + 1);
    }
    child->FillItemData();
    FFiles.push_back(std::move(child));
  }
}

TZRRecycler::~TZRRecycler() {
  // Entries go before the source because each holds a raw pointer to it.
  Ffiles.clear();
  source_.reset();
}

void TZRRecycler::Clear() {
  // While reading, a call from the message hook is ignored so it cannot free the entries being
  // built.
  if (reading_) return;
  Ffiles.clear();
  source_.reset();
}

void TZRRecycler::EnumFiles(QChar drive, std::unique_ptr<RecycleSource> source) {
  if (reading_) return;
  Clear();
  source_ = std::move(source);
  if (!source_) return;
  reading_ = true;
  const QString root = QString(drive) + QStringLiteral(":\\");
  // The order of these three calls fixes the order of Files(): "$Recycle.Bin", then "RECYCLER",
  // then "RECYCLED".
  ReadLayout(root, QStringLiteral("$recycle.bin"), &TZRRecycler::ReadIndexFiles);
  ReadLayout(root, QStringLiteral("RECYCLER"), &TZRRecycler::ReadInfo2File);
  ReadLayout(root, QStringLiteral("RECYCLED"), &TZRRecycler::ReadInfo2File);
  reading_ = false;
}

// The layout's folder as the drive spells it, then the folder and each of its direct subfolders.
void TZRRecycler::ReadLayout(const QString& root, const QString& name, void (TZRRecycler::*reader)(const QString&)) {
  QString folder;
  // Using the folder name as the mask finds it however the drive spells it ("$RECYCLE.BIN",
  // "$Recycle.Bin"); the first match that is a folder wins.
  for (const QString& found : source_->List(root, name)) {
    if (source_->FolderExists(root + found)) {
      folder = root + found + u'\\';
      break;
    }
  }
  if (folder.isEmpty()) return;
  (this->*reader)(folder);
  // One level only: the layout folder's direct subfolders each get the same reader, and deeper
  // folders are not searched for index files.
  for (const QString& sub : source_->List(folder, QStringLiteral("*"))) {
    if (source_->FolderExists(folder + sub)) (this->*reader)(folder + sub + u'\\');
  }
}

void TZRRecycler::ReadIndexFiles(const QString& folder) {
  const QStringList names = source_->List(folder, QStringLiteral("$I*"));
  for (qsizetype i = 0; i < names.size(); ++i) {
    RunHook(processMessages_, static_cast<std::size_t>(i));
    // An index file that cannot be opened or read is passed over; the others still count.
    const auto index = source_->Open(folder + names[i]);
    if (!index) continue;
    // At most kIndexMaxBytes are read; a shorter file gives fewer bytes and ParseIndexFile decides
    // whether they form a record.
    const QByteArray bytes = index->read(static_cast<qint64>(recycle::kIndexMaxBytes));
    const auto record = recycle::ParseIndexFile(recycle::Bytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                               static_cast<std::size_t>(bytes.size())));
    if (!record) continue;
    auto entry = std::make_unique<TRecylceEntry>(source_.get());
    entry->FIndexFilename = folder + names[i];
    // "$IAB12CD.txt" gives "$RAB12CD.txt": mid(2) drops the "$I" prefix and the rest is kept as
    // listed.
    entry->FDeletedFilename = folder + QStringLiteral("$R") + names[i].mid(2);
    entry->Forigfilename = record->origPath;
    // A negative recorded size is shown as 0.
    entry->FFileSize = std::max<std::int64_t>(record->size, 0);
    // Index files convert with the UTC offset in force at the deletion time; INFO2 records instead
    // use today's offset.
    entry->FDeletetime = recycle::UtcToLocalAtThatTime(record->deleteTimeUtc);
    // FIsDirectory is set after the descent, which ReadFolderContents allows since it does not
    // read its own flag.
    if (source_->FolderExists(entry->FDeletedFilename)) {
      entry->FDeletedFilename += u'\\';
      entry->ReadFolderContents(processMessages_, 1);
      entry->FIsDirectory = true;
    }
    entry->FillItemData();
    Ffiles.push_back(std::move(entry));
  }
}

void TZRRecycler::ReadInfo2File(const QString& folder) {
  const QString info2 = folder + QStringLiteral("INFO2");
  if (!source_->FileExists(info2)) return;
  const auto file = source_->Open(info2);
  if (!file) return;
  // The header alone gives the record size; without a usable size the whole file is skipped.
  const QByteArray header = file->read(static_cast<qint64>(recycle::kInfo2HeaderSize));
  const auto recordSize = recycle::Info2RecordSize(recycle::Bytes(
      reinterpret_cast<const std::uint8_t*>(header.constData()), static_cast<std::size_t>(header.size())));
  if (!recordSize) return;
  QByteArray buffer(static_cast<qsizetype>(*recordSize), '\0');
  while (!file->atEnd()) {
    // Zero-filling before every read means a short last read leaves zeros after its bytes, not the
    // previous record's.
    buffer.fill('\0');
    if (file->read(buffer.data(), buffer.size()) <= 0) break;
    ReadInfo2Record(folder, recycle::ParseInfo2Record(recycle::Bytes(
                                reinterpret_cast<const std::uint8_t*>(buffer.constData()), *recordSize)));
  }
}

void TZRRecycler::ReadInfo2Record(const QString& folder, const recycle::ParsedInfo2Record& record) {
  const QString name = recycle::Info2ItemName(record);
  if (name.isEmpty()) return;
  const QString item = folder + name;
  const bool isFile = source_->FileExists(item);
  // A record whose item is neither a file nor a folder in the bin is dropped.
  if (!isFile && !source_->FolderExists(item)) return;  // emptied from the bin since
  auto entry = std::make_unique<TRecylceEntry>(source_.get());
  entry->Forigfilename = record.origPath;
  entry->FDeletedFilename = item;
  entry->FFileSize = record.size;
  entry->FDeletetime = recycle::UtcToLocalByCurrentOffset(record.deleteTimeUtc);
  entry->FIsDirectory = !isFile;
  if (entry->FIsDirectory) {
    entry->FDeletedFilename += u'\\';
    // Here the original path also gets a trailing "\"; ReadIndexFiles leaves a recycled folder's
    // original path as parsed.
    entry->Forigfilename += u'\\';
    entry->ReadFolderContents(processMessages_, 1);
  }
  entry->FillItemData();
  Ffiles.push_back(std::move(entry));
}
