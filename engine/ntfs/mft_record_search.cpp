// The deep scan: the whole volume is read once, in large pieces from start to end (on a thread of its
// own, ahead of the search), and every block of record size that holds a repaired FILE record becomes a
// record of the scan, unless the part of the MFT read by the normal scan holds it. After a quick format
// or with a damaged MFT this finds the old records: their names still give their folders, their runs
// still give their data. Of several copies of one record (number and sequence), the one changed last wins.
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>

#include "ntfs/ntfs_volume.h"
#include "platform/debug_log.h"

namespace fse {
namespace {

// Sequential reads of this size keep the search at the device's streaming rate.
constexpr std::int64_t kSearchPieceBytes = 4 << 20;

// How many pieces the reader may be ahead of the search.
constexpr std::size_t kPiecesAhead = 2;

std::uint64_t IdentityKey(std::uint32_t number, std::uint16_t sequence) {
  return (std::uint64_t{number} << 16) | sequence;
}

// One piece of the volume as read: where it starts, how many bytes were asked for and those that came.
struct SearchPiece {
  std::int64_t at = 0;
  std::int64_t wanted = 0;
  std::vector<std::uint8_t> bytes;
};

// Reads the volume from start to end on a thread of its own, a few pieces ahead of the search, so that
// reading and searching overlap. Only this thread reads the volume while the search runs. Each piece
// reaches overlap bytes into the next one, for records that straddle the border.
class ReadAhead {
 public:
  ReadAhead(RawVolumeHandle handle, std::int64_t end, std::int64_t piece, std::int64_t overlap)
      : handle_(handle), end_(end), piece_(piece), overlap_(overlap), worker_([this] { Run(); }) {}
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  ~ReadAhead() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
  }

  // Hands over the next piece, taking back the buffer of the one before; false once the volume is read.
  bool Next(SearchPiece& piece) {
    std::unique_lock lock(mutex_);
    if (piece.bytes.capacity() > 0) spare_.push_back(std::move(piece.bytes));
    changed_.notify_all();
    changed_.wait(lock, [this] { return !ready_.empty() || done_; });
    // What went wrong on the reader's thread (out of memory, say) goes on in the search's.
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    if (ready_.empty()) return false;
    piece = std::move(ready_.front());
    ready_.pop_front();
    changed_.notify_all();
    return true;
  }

 private:
  void Run() {
    try {
      ReadAll();
    } catch (...) {
      const std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
    }
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
  }

  void ReadAll() {
    for (std::int64_t at = 0; at < end_; at += piece_) {
      SearchPiece piece{at, std::min(piece_ + overlap_, end_ - at), {}};
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ready_.size() < kPiecesAhead || stopping_; });
        if (stopping_) break;
        if (!spare_.empty()) {
          piece.bytes = std::move(spare_.back());
          spare_.pop_back();
        }
      }
      piece.bytes.resize(static_cast<std::size_t>(piece.wanted));
      piece.bytes.resize(ReadVolumeBytes(handle_, at, piece.bytes));
      {
        const std::lock_guard lock(mutex_);
        ready_.push_back(std::move(piece));
      }
      changed_.notify_all();
    }
  }

  RawVolumeHandle handle_;
  std::int64_t end_;
  std::int64_t piece_;
  std::int64_t overlap_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<SearchPiece> ready_;
  std::vector<std::vector<std::uint8_t>> spare_;
  std::exception_ptr failure_;
  bool stopping_ = false;
  bool done_ = false;
  std::thread worker_;  // last: it starts once everything it uses is made
};

}  // namespace

struct TNTFSVolume::FoundRecords {
  struct Kept {
    TNTFS_MFT_Record* record = nullptr;
    std::uint64_t logSequenceNumber = 0;
  };
  std::unordered_map<std::uint64_t, Kept> byIdentity;
  std::vector<std::uint8_t> scratch;  // a block is repaired in a copy: the read buffer stays as read
  std::int64_t failedChecks = 0;
  std::int64_t firstFailedAt = -1;
};

std::int64_t TNTFSVolume::SearchedBytes() const {
  const std::int64_t claimed = FVolumeData.NumberSectors * FVolumeData.BytesPerSector;
  const std::int64_t present = VolumeSizeBytes(FVolume);
  return present > 0 ? std::min(claimed, present) : claimed;
}

// Where on the volume the slots lie that the normal scan parsed, in ascending order.
std::vector<ByteRange> TNTFSVolume::MftBytesRead() const {
  const std::int64_t bpc = FVolumeData.BytesPerCluster;
  const std::int64_t end = std::ssize(FFileRecords) * FVolumeData.BytesPerFileRecordSegment;
  std::vector<ByteRange> ranges;
  for (const MftRun& run : mftLayout_.Runs()) {
    const std::int64_t from = run.vcn * bpc;
    const std::int64_t to = std::min(end, (run.vcn + run.length) * bpc);
    if (run.stored && to > from) ranges.push_back({run.lcn * bpc, to - from});
  }
  std::ranges::sort(ranges, {}, &ByteRange::offset);
  return ranges;
}

int TNTFSVolume::SearchMftRecords(int code) {
  const std::int64_t recordSize = FVolumeData.BytesPerFileRecordSegment;
  const std::int64_t bpc = FVolumeData.BytesPerCluster;
  // Without a boot sector's geometry there is no record size to search by.
  if (recordSize < 256 || bpc <= 0 || FVolumeData.BytesPerSector == 0 || FVolumeData.NumberSectors <= 0) return code;
  // Records start on record boundaries of their MFT extent, and extents on cluster boundaries.
  const std::int64_t step = std::min(recordSize, bpc);
  const std::int64_t piece = std::max<std::int64_t>(1, kSearchPieceBytes / recordSize) * recordSize;
  const std::int64_t volumeBytes = SearchedBytes();
  const std::int64_t before = std::ssize(FFileRecords) * recordSize;
  const std::vector<ByteRange> skip = MftBytesRead();
  std::size_t nextSkip = 0;
  FoundRecords found;
  found.scratch.resize(static_cast<std::size_t>(recordSize));
  bool stopped = false;
  {
    // A record may straddle a piece's end when the step is shorter than a record.
    ReadAhead reader(FVolume, volumeBytes, piece, recordSize - step);
    SearchPiece current;
    while (!stopped && reader.Next(current)) {
      DoSlowDown();
      const std::int64_t at = current.at;
      const auto got = std::ssize(current.bytes);
      if (got < current.wanted) {
        NoteDamage(DamageSite{DamagedStructure::kVolume, -1, at + got},
                   "bytes " + std::to_string(at + got) + " to " + std::to_string(at + current.wanted) +
                       " cannot be read: the deep scan skips them");
      }
      const ByteSpan bytes(current.bytes);
      for (std::int64_t p = 0; p < piece && p + recordSize <= got; p += step) {
        if (std::memcmp(bytes.data() + p, "FILE", 4) != 0) continue;
        const std::int64_t offset = at + p;
        while (nextSkip < skip.size() && skip[nextSkip].offset + skip[nextSkip].length <= offset) ++nextSkip;
        if (nextSkip < skip.size() && skip[nextSkip].offset <= offset) continue;
        TakeFoundRecord(bytes.subspan(static_cast<std::size_t>(p), static_cast<std::size_t>(recordSize)), offset,
                        found);
      }
      stopped = DoProgress(0, before + std::min(at + piece, volumeBytes), before + volumeBytes);
    }
  }
  if (found.failedChecks > 0) {
    NoteDamage(DamageSite{DamagedStructure::kMftRecord, -1, found.firstFailedAt, "MFT records outside the MFT"},
               std::to_string(found.failedChecks) +
                   " found by the deep scan fail their update-sequence check (torn or damaged) and are left out");
  }
  const bool anyFound = !found.byIdentity.empty();
  KeepFoundRecords(found);
  if (stopped) return kErrorCancelled;
  // An MFT that could not be read leaves the found records as all there is: the open goes on with them.
  if (anyFound && (code == kErrorOpenMft || code == kErrorMftCorrupt || code == kErrorNoMft)) {
    return kErrorSectorCorrupt;
  }
  return code;
}

void TNTFSVolume::TakeFoundRecord(ByteSpan block, std::int64_t offset, FoundRecords& found) {
  std::ranges::copy(block, found.scratch.begin());
  FixUpResult fixUp = FixUpResult::Ok;
  const auto checked = CheckFoundRecord(found.scratch, FVolumeData.BytesPerSector, fixUp);
  if (!checked) {
    if (fixUp != FixUpResult::Ok && found.failedChecks++ == 0) found.firstFailedAt = offset;
    return;
  }
  const std::uint32_t number = checked->number;
  const std::uint16_t sequence = checked->header.ReferencedSequence();
  const TNTFS_MFT_Record* current = number < FFileRecords.size() ? FFileRecords[number] : nullptr;
  // The volume's own system files stand as the MFT has them; a root only when the MFT lost its own.
  if (number < kFirstUserRecord && (number != kRootRecord || current != nullptr)) return;
  // The MFT's own record of that identity is the file as it is now.
  if (current != nullptr && current->SeqNr() == sequence) return;
  auto [kept, made] = found.byIdentity.try_emplace(IdentityKey(number, sequence));
  if (!made && kept->second.logSequenceNumber >= checked->header.logSequenceNumber) return;
  ParseContext context = ScanContext();
  context.foundAt = offset;
  TNTFS_MFT_Record* record = TNTFS_MFT_Record::Create(context, found.scratch, number);
  // Records that formatting initialised and nothing used since never held a file.
  if (record->IsBaseRecord() && !record->isDirectory() && !record->HasFileName() &&
      record->CountAttributes(kAttrData) == 0) {
    TNTFS_MFT_Record::Destroy(record);
    if (made) found.byIdentity.erase(kept);
    return;
  }
  if (!made) {
    DebugLog("MFT record " + std::to_string(number) + " found again at byte " + std::to_string(offset) +
             ", changed later: this copy is kept");
    TNTFS_MFT_Record::Destroy(kept->second.record);
  }
  kept->second = {record, checked->header.logSequenceNumber};
}

// Found records join the scan's records in the order of their identity, so that every scan of the same
// volume lists them alike.
void TNTFSVolume::KeepFoundRecords(FoundRecords& found) {
  std::vector<TNTFS_MFT_Record*> records;
  records.reserve(found.byIdentity.size());
  for (const auto& [key, kept] : found.byIdentity) records.push_back(kept.record);
  found.byIdentity = {};
  std::ranges::sort(records, [](const TNTFS_MFT_Record* a, const TNTFS_MFT_Record* b) {
    return std::pair(a->refnr(), a->SeqNr()) < std::pair(b->refnr(), b->SeqNr());
  });
  for (TNTFS_MFT_Record* record : records) {
    if (record->IsBaseRecord()) {
      FVirtualRecords.push_back(record);
      virtualIndex_[static_cast<std::uint32_t>(record->refnr())].push_back(record);
    } else {
      extensionRecords_.push_back(record);
    }
  }
}

}  // namespace fse
