/*
 * Copies a folder tree into memory as item records and serves them through plain-function
 * callbacks placed in a FileSystemLibrary table. The constructor registers the instance in two
 * globals, adds the root node, walks the folder recursively reading every file whole into a
 * MemoryStream, and then fills the table. The callbacks reach the nodes only through those
 * globals, so just one instance may exist at a time, and the destructor clears them. AddAlias
 * appends a second node that shares an existing entry's ID and stream.
 */
#include "fake_volume.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "fsengine/read_stream.h"

namespace recyclertest {
namespace {

// The root's ID. Every other node gets its index plus 100, so the second node gets 101, and no ID
// can collide with 5.
constexpr std::int64_t kRootId = 5;

// One object acts as both provider and stream. GetReadStream hands out the object itself, so the
// stream lives as long as the node's shared_ptr does.
class MemoryStream final : public fse::ReadStream, public fse::StreamProvider {
 public:
  explicit MemoryStream(std::vector<std::uint8_t> data) : data_(std::move(data)) {}
  [[nodiscard]] std::int64_t Size() const override { return static_cast<std::int64_t>(data_.size()); }
  fse::ReadStream* GetReadStream() override { return this; }

 protected:
  // Copies at most what lies after position. For example, with 10 bytes of data, position 8 and a
  // 4-byte buffer, it copies 2 bytes and returns 2.
  std::int64_t ReadAt(std::int64_t position, std::span<std::uint8_t> out) override {
    const auto start = static_cast<std::size_t>(position);
    const std::size_t count = std::min(out.size(), data_.size() - start);
    std::memcpy(out.data(), data_.data() + start, count);
    return static_cast<std::int64_t>(count);
  }

 private:
  std::vector<std::uint8_t> data_;
};

std::vector<std::uint8_t> ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// A node owns its item record (freed by FreeItemData in the destructor), the string that
// strFileName points into, and the file's stream. Nodes are kept behind unique_ptr, so those
// addresses stay fixed as nodes_ grows.
struct FakeVolume::Node {
  std::u16string name;
  PItemData item = nullptr;
  std::shared_ptr<MemoryStream> data;
  std::unique_ptr<fse::TCommonStream> stream;
  ~Node() { FreeItemData(item); }
};

namespace {

// These are globals because the library table holds plain function pointers with no context
// argument; the constructor and destructor set and clear them.
FakeVolume* gVolume = nullptr;
std::vector<std::unique_ptr<FakeVolume::Node>>* gNodes = nullptr;

// The root is always node 0; no second base entry is reported.
void FSE_CALL FakeGetBaseEntries(VolumeID, PItemData* root, PItemData* unknown) {
  *root = (*gNodes)[0]->item;
  *unknown = nullptr;
}

// Scans every node in insertion order and reports those whose parent ID is the requested folder,
// skipping the root. A nonzero callback return stops the scan with errorcode 10; otherwise the
// result stays zeroed.
void FSE_CALL FakeEnumSubItems(_EnumResult* result, VolumeID, PEnumOptions options, TEnumSubItems_Callback callback,
                               void* userData) {
  *result = {};
  for (const auto& node : *gNodes) {
    if (node->item->lParentFolderID != options->lParentFolderID || node->item->lEntryID == kRootId) continue;
    if (callback(node->item, 0, 0, userData) != 0) {
      result->errorcode = 10;
      return;
    }
  }
}

// Describes any drive letter as an all-zero description and reports success.
FseBool FSE_CALL FakeDescribeDrive(char16, _DriveDescription* description) {
  *description = {};
  return 1;
}

}  // namespace

FakeVolume::FakeVolume(const std::filesystem::path& root) : root_(root) {
  if (gVolume != nullptr) throw std::logic_error("one fake volume at a time");
  gVolume = this;
  gNodes = &nodes_;
  // Must come first: the root has an empty name and parent -1, so it lands at index 0 with ID
  // kRootId, which FakeGetBaseEntries relies on.
  AddNode(u"", -1, true);
  AddTree(root, kRootId);
  library_.GetBaseEntries = &FakeGetBaseEntries;
  library_.EnumSubItems = &FakeEnumSubItems;
  library_.DescribeDrive = &FakeDescribeDrive;
}

FakeVolume::~FakeVolume() {
  gVolume = nullptr;
  gNodes = nullptr;
}

FakeVolume::Node& FakeVolume::AddNode(const std::u16string& name, std::int64_t parentId, bool isDirectory) {
  auto node = std::make_unique<Node>();
  node->name = name;
  node->item = NewItemData();
  node->item->lEntryID = nodes_.empty() ? kRootId : static_cast<std::int64_t>(nodes_.size()) + 100;
  node->item->lEntryIDEx = 1;
  node->item->lParentFolderID = parentId;
  node->item->lParentFolderIDEx = 1;
  node->item->bisDirectory = isDirectory ? 1 : 0;
  // Points into the node's own string, which the heap-held node keeps at a fixed address.
  node->item->strFileName = node->name.data();
  nodes_.push_back(std::move(node));
  return *nodes_.back();
}

void FakeVolume::AddTree(const std::filesystem::path& folder, std::int64_t parentId) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const bool isDirectory = entry.is_directory();
    Node& node = AddNode(entry.path().filename().u16string(), parentId, isDirectory);
    if (isDirectory) {
      AddTree(entry.path(), node.item->lEntryID);
      continue;
    }
    // Directories get no stream. For a file, the whole content is read now, and the item carries
    // its TCommonStream in Reserved3 and its size in lStreamDataSize.
    node.data = std::make_shared<MemoryStream>(ReadWhole(entry.path()));
    node.stream = std::make_unique<fse::TCommonStream>();
    node.stream->SetFatEntry(node.data.get());
    node.item->Reserved3 = node.stream.get();
    node.item->lStreamDataSize = node.data->Size();
  }
}

// Walks the path one component at a time from the root, matching the current parent ID and the
// name; when names repeat, the last match wins. It throws invalid_argument at the first component
// that is not found.
void FakeVolume::AddAlias(const std::filesystem::path& relative, const std::u16string& alias) {
  std::int64_t parent = kRootId;
  const Node* found = nullptr;
  for (const auto& part : relative) {
    found = nullptr;
    for (const auto& node : nodes_) {
      if (node->item->lParentFolderID == parent && node->name == part.u16string()) found = node.get();
    }
    if (found == nullptr) throw std::invalid_argument("no such fake entry");
    parent = found->item->lEntryID;
  }
  // The copy keeps the original's parent, entry ID and stream under the new name, so both nodes
  // lead to the same data.
  Node& copy = AddNode(alias, found->item->lParentFolderID, found->item->bisDirectory != 0);
  copy.item->lEntryID = found->item->lEntryID;
  copy.item->Reserved3 = found->item->Reserved3;
}

}  // namespace recyclertest
