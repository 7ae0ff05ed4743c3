// Saving entries: bytes equal to the truth, names made safe and unique, streams as siblings, the
// deleted-only folder save, whole-save progress, failures reported and survived, the image untouched.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <set>

#include "ntfs_test_support.h"

namespace {

using namespace ntfstest;
namespace fs = std::filesystem;

std::string FileSha(const fs::path& p) {
  return testsupport::Sha256OfFile(p);
}

// Every path under root, relative to it and recursive. Saved streams appear as "name:stream"
// entries, and the set makes the comparison ignore order.
std::set<std::string> Tree(const fs::path& root) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(root)) names.insert(fs::relative(e.path(), root).string());
  return names;
}

// Resolves the path to a record ID, with the volume's drive letter and ':' prefixed. It then
// searches a full recursive enumeration for the item with that ID, returning nullptr if either
// step fails.
PItemData Find(fse::TNTFSVolume& volume, const std::u16string& path) {
  std::int64_t id = 0, seq = 0;
  if (!volume.PathToID(std::u16string(1, volume.Drive()) + u":" + path, id, seq)) return nullptr;
  _EnumOptions everything = Options(5, -1);
  everything.bRecurseFolders = 1;
  for (PItemData item : Enumerate(volume, everything)) {
    if (item->lEntryID == id) return item;
  }
  return nullptr;
}

// Records every event, and keeps done and total only from status-0 events.
struct Progress {
  std::vector<std::pair<int, std::string>> events;
  std::int64_t lastDone = 0, lastTotal = 0;
};

// Returning 0 lets the save go on; compare StopSaving, which returns 1.
FseBool FSE_CALL Record(std::int32_t status, const char16_t* data, std::int64_t done, std::int64_t total, void* user) {
  auto* p = static_cast<Progress*>(user);
  p->events.emplace_back(status, Utf8(data));
  if (status == 0) {
    p->lastDone = done;
    p->lastTotal = total;
  }
  return 0;
}

// Each deleted file from the manifest is saved alone into its own numbered folder. The bytes
// written must equal its size plus the sizes of the manifest streams listed as "path:name", and
// the saved file must hash as the manifest says.
TEST(NtfsSave, DeletedFilesMatchTheManifestAndTheImageStaysUntouched) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  const std::string before = testsupport::Sha256OfFile(image);
  Opened v = Open(image);
  ASSERT_EQ(v.code, 0);
  const fs::path out = testsupport::ScratchDir("ntfs-save-deleted");
  _EnumOptions o = Options(FSE_PARENT_WHOLE_VOLUME);
  std::map<std::string, PItemData> byPath;
  for (PItemData i : Enumerate(*v.volume, o)) {
    if (i->strFullPath != nullptr) byPath["\\" + FlsPath(*i)] = i;
  }
  int checked = 0;
  const auto manifest = testsupport::LoadManifest("ntfs-basic");
  for (const auto& row : manifest) {
    if (row.state != "deleted" || row.kind != "file") continue;
    std::string key = row.path;
    // Turns the manifest form into the map's: "\docs\notes.txt" becomes "/docs/notes.txt" and then
    // "\docs/notes.txt".
    for (char& c : key) c = c == '\\' ? '/' : c;
    key = "\\" + key.substr(1);
    const auto it = byPath.find(key);
    ASSERT_NE(it, byPath.end()) << row.path;
    const fs::path folder = out / std::to_string(checked++);
    std::int64_t withStreams = row.size;
    for (const auto& stream : manifest) {
      if (stream.kind == "stream" && stream.path.rfind(row.path + ":", 0) == 0) withStreams += stream.size;
    }
    EXPECT_EQ(v.volume->RecycleEntry(it->second, folder.u16string(), true), withStreams) << row.path;
    EXPECT_EQ(v.volume->SaveErrorCode(), 0) << row.path;
    EXPECT_EQ(FileSha(folder / fs::path(row.path.substr(row.path.rfind('\\') + 1))), row.sha256) << row.path;
  }
  // More than 8 files must have been checked, so a nearly empty manifest cannot pass.
  EXPECT_GT(checked, 8);
  v.volume.reset();
  // The volume is released before hashing, so the engine no longer holds the image while it is
  // read.
  EXPECT_EQ(testsupport::Sha256OfFile(image), before);
}

TEST(NtfsSave, FolderSavesWriteStreamsAsSiblingsAndUniqueNames) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  Opened v = Open(image);
  PItemData docs = Find(*v.volume, u"\\docs\\");
  ASSERT_NE(docs, nullptr);
  const fs::path out = testsupport::ScratchDir("ntfs-save-docs");

  Progress progress;
  v.volume->SetOnProgressCallBack(&Record);
  v.volume->SetCallBackUserData(&progress);
  // Deleted only: the deleted files with their streams, and the folders leading to draft.txt.
  const std::int64_t written = v.volume->RecycleEntry(docs, (out / "deleted").u16string(), false);
  // With false, only deleted entries are saved, together with the folders leading to them. The
  // total adds each deleted file and stream in the tree below.
  EXPECT_EQ(written, 300 + 12000 + 26 + 0 + 7000);
  EXPECT_EQ(Tree(out / "deleted"),
            (std::set<std::string>{"docs", "docs/notes.txt", "docs/letter.txt", "docs/letter.txt:Zone.Identifier",
                                   "docs/empty-old.txt", "docs/2023", "docs/2023/q2", "docs/2023/q2/draft.txt"}));
  // At the end of a whole save, the last status-0 event reports done and total both equal to the
  // bytes written.
  EXPECT_EQ(progress.lastDone, written);
  EXPECT_EQ(progress.lastTotal, written);
  EXPECT_EQ(std::ranges::count(progress.events, 3, &std::pair<int, std::string>::first), 5);

  // Saved again beside the first copy: name(1).txt, and its stream follows the new name.
  PItemData letter = Find(*v.volume, u"\\docs\\letter.txt");
  ASSERT_NE(letter, nullptr);
  const fs::path again = out / "deleted" / "docs";
  // 12026 is letter.txt's 12000 bytes plus its 26-byte stream. The existing file forces the "(1)"
  // name, and the stream must follow that new name.
  EXPECT_EQ(v.volume->RecycleEntry(letter, again.u16string(), true), 12026);
  EXPECT_TRUE(fs::exists(again / "letter(1).txt"));
  EXPECT_EQ(FileSha(again / "letter(1).txt:Zone.Identifier"), FileSha(again / "letter.txt:Zone.Identifier"));

  // Everything: the live files and their streams as well.
  EXPECT_GT(v.volume->RecycleEntry(docs, (out / "all").u16string(), true), 40000 + 200 + 9000);
  EXPECT_TRUE(fs::exists(out / "all" / "docs" / "report.txt:thumbnail"));
  EXPECT_TRUE(fs::exists(out / "all" / "docs" / "2023" / "q1" / "plan.txt"));
  v.volume->SetOnProgressCallBack(nullptr);
}

TEST(NtfsSave, NamesFromTheVolumeNeverLeadOutOfTheDestination) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  // A copy whose name "readme.txt" reads "../../x.tx" in its MFT record (a damaged or hostile volume).
  const fs::path copy = testsupport::ScratchDir("ntfs-hostile") / "hostile.img";
  // The replacement below has the same length in UTF-16, 10 units each, so every offset and size
  // in the copied image stays the same. Each occurrence of the name is replaced.
  fs::copy_file(image, copy);
  std::string bytes;
  {
    std::ifstream in(copy, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::u16string from = u"readme.txt";
  const std::u16string to = u"../../x.tx";
  const std::string needle(reinterpret_cast<const char*>(from.data()), from.size() * 2);
  const std::string replacement(reinterpret_cast<const char*>(to.data()), to.size() * 2);
  std::size_t replaced = 0;
  for (std::size_t at = bytes.find(needle); at != std::string::npos; at = bytes.find(needle, at + 1), ++replaced) {
    bytes.replace(at, needle.size(), replacement);
  }
  ASSERT_GT(replaced, 0u);
  {
    std::ofstream outImage(copy, std::ios::binary | std::ios::trunc);
    outImage.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  Opened v = Open(copy);
  ASSERT_EQ(v.code, 0);
  PItemData hostile = nullptr;
  for (PItemData i : Enumerate(*v.volume, Options(5, -1))) {
    if (Utf8(i->strFileName) == "../../x.tx") hostile = i;
  }
  ASSERT_NE(hostile, nullptr);
  const fs::path out = testsupport::ScratchDir("ntfs-hostile-out") / "dest";
  // The '/' separators come out as '_', so the single file lands inside dest and nothing appears
  // beside it.
  EXPECT_EQ(v.volume->RecycleEntry(hostile, out.u16string(), true), 600);
  EXPECT_EQ(Tree(out.parent_path()), (std::set<std::string>{"dest", "dest/.._.._x.tx"}));
}

TEST(NtfsSave, FailuresAreReportedAndTheSaveGoesOn) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  Opened v = Open(image);
  PItemData docs = Find(*v.volume, u"\\docs\\");
  ASSERT_NE(docs, nullptr);
  Progress progress;
  v.volume->SetOnProgressCallBack(&Record);
  v.volume->SetCallBackUserData(&progress);

  // The destination is a file: nothing can be created there.
  const fs::path blocked = testsupport::ScratchDir("ntfs-save-blocked") / "file";
  std::ofstream(blocked) << "x";
  // The destination path is an existing regular file. Nothing is written, the error code names
  // creation, and exactly one status-2 event is sent.
  EXPECT_EQ(v.volume->RecycleEntry(docs, blocked.u16string(), true), 0);
  EXPECT_EQ(v.volume->SaveErrorCode(), fse::kErrorCreateFile);
  EXPECT_EQ(std::ranges::count(progress.events, 2, &std::pair<int, std::string>::first), 1);

  // A folder that cannot be written into: every file fails, each is reported, none throws.
  const fs::path readOnly = testsupport::ScratchDir("ntfs-save-readonly");
  fs::create_directories(readOnly / "docs");
  chmod((readOnly / "docs").c_str(), 0500);
  progress.events.clear();
  // Root ignores permission bits, so the read-only case is only checked for other users. Each of
  // the four files fails and is reported separately.
  if (geteuid() != 0) {
    EXPECT_EQ(v.volume->RecycleEntry(docs, readOnly.u16string(), false), 0);
    EXPECT_EQ(std::ranges::count(progress.events, 2, &std::pair<int, std::string>::first), 4);
  }
  // Write access is restored so the scratch folder can be removed afterwards.
  chmod((readOnly / "docs").c_str(), 0700);

  // Reading needs the volume: after CloseVolume every stream fails, and no empty file is left behind.
  v.volume->CloseVolume();
  progress.events.clear();
  const fs::path closed = testsupport::ScratchDir("ntfs-save-closed");
  // The folders are still created, as q2 shows, but each file whose data cannot be read is not
  // left behind as an empty file.
  EXPECT_EQ(v.volume->RecycleEntry(docs, closed.u16string(), false), 0);
  EXPECT_EQ(v.volume->SaveErrorCode(), fse::kErrorReadData);
  EXPECT_GE(std::ranges::count(progress.events, 2, &std::pair<int, std::string>::first), 3);
  EXPECT_TRUE(fs::is_directory(closed / "docs" / "2023" / "q2"));
  EXPECT_FALSE(fs::exists(closed / "docs" / "2023" / "q2" / "draft.txt"));
  v.volume->SetOnProgressCallBack(nullptr);
}

// Returns 1 on the first status-0 progress event, asking the save to stop.
FseBool FSE_CALL StopSaving(std::int32_t status, const char16_t*, std::int64_t, std::int64_t, void*) {
  return status == 0 ? 1 : 0;
}

TEST(NtfsSave, StopRequestEndsTheSave) {
  REQUIRE_FIXTURE(image, "ntfs-basic");
  Opened v = Open(image);
  PItemData docs = Find(*v.volume, u"\\docs\\");
  ASSERT_NE(docs, nullptr);
  v.volume->SetOnProgressCallBack(&StopSaving);
  const fs::path out = testsupport::ScratchDir("ntfs-save-stop");
  const std::int64_t written = v.volume->RecycleEntry(docs, out.u16string(), true);
  EXPECT_GT(written, 0);
  EXPECT_LE(written, 40000);  // the first file at most; the whole folder holds more than 60000 bytes
  v.volume->SetOnProgressCallBack(nullptr);
}

}  // namespace
