/*
 * Writes the bytes of one file on a scanned volume to standard output. RunCat opens the volume
 * from SOURCE and takes the first entry FindEntries returns for PATH. StreamOf gets that entry's
 * read stream, and CopyToOutput copies the stream in chunks of kChunk bytes. A short copy, a read
 * error or damage the volume reports gives the partial exit code and a message on standard error.
 * A stopped scan or copy gives the cancelled code instead.
 */
#include <cstdio>
#include <vector>

#include "commands.h"
#include "entries.h"
#include "exit_codes.h"
#include "fsengine/read_stream.h"
#include "progress.h"
#include "text.h"
#include "volume.h"

namespace cli {
namespace {

// 1 << 20 is 1048576 bytes: the size of the copy buffer and of each Read request.
constexpr std::int64_t kChunk = 1 << 20;

// Throws for a folder, and for an entry whose stream cannot be obtained. It returns null only when
// the entry has no common stream and a data size of 0.
fse::ReadStream* StreamOf(const _ItemData& entry, const std::string& path) {
  if (entry.bisDirectory != 0) throw SourceError("'" + path + "' is a folder (use `retrievo-cli ls` to list it)");
  // The entry carries its TCommonStream in Reserved3; the cast depends on that.
  auto* common = static_cast<fse::TCommonStream*>(entry.Reserved3);
  fse::ReadStream* stream = common != nullptr ? common->GetStream() : nullptr;
  // A file without any data stream (an NTFS system file that holds only an index) has no bytes to show.
  if (stream == nullptr && common == nullptr && entry.lStreamDataSize == 0) return nullptr;
  if (stream == nullptr) throw SourceError("the data of '" + path + "' cannot be read from the volume");
  return stream;
}

// Copies the whole stream to standard output; false when fewer bytes than its size arrived.
bool CopyToOutput(fse::ReadStream& stream) {
  std::vector<std::uint8_t> buffer(kChunk);
  // Rewinds first, so the copy starts at byte 0 whatever position the stream was left at.
  stream.Seek(0, fse::SeekOrigin::Begin);
  std::int64_t copied = 0;
  // Ends when Size() bytes were copied, on Ctrl-C, or when a read returns 0 or less. For example,
  // a file of 3 MiB plus 10 bytes takes four reads.
  while (copied < stream.Size() && !Interrupted()) {
    const std::int64_t got = stream.Read(buffer.data(), kChunk);
    if (got <= 0) break;
    if (std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), stdout) != static_cast<std::size_t>(got)) {
      throw SourceError("cannot write to standard output");
    }
    copied += got;
  }
  std::fflush(stdout);
  // A short count and a read error the stream flagged both make the result false, even if the byte
  // count matches.
  return copied == stream.Size() && !stream.HadReadError();
}

int RunCat(const Arguments& args) {
  const auto& words = args.Positionals();
  if (words.size() != 2) throw UsageError("cat takes SOURCE and PATH (see retrievo-cli cat --help)");
  const Volume volume(ResolveSource(args, &words[0], "cat"), args.Has("--deep"));
  if (volume.Cancelled()) return kExitCancelled;
  // Only the first entry found is shown, even when several share the path.
  const PItemData entry = FindEntries(volume, words[1]).front();
  fse::ReadStream* stream = StreamOf(*entry, words[1]);
  // With no stream there is nothing to copy, so the content counts as complete.
  const bool complete = stream == nullptr || CopyToOutput(*stream);
  if (Interrupted()) return kExitCancelled;
  // Called even after a complete copy, so damage met while scanning also gives the partial exit
  // code.
  const bool damaged = volume.ReportDamage();
  if (!complete || damaged) {
    std::fprintf(stderr, "retrievo-cli: parts of '%s' could not be read from the volume\n", words[1].c_str());
    return kExitPartial;
  }
  return kExitOk;
}

}  // namespace

Command CatCommand() {
  return {"cat",
          "write one file's content (existing or deleted) to standard output",
          "usage: retrievo-cli cat SOURCE PATH [--deep] [--image [X=]PATH]...\n"
          "\n"
          "Writes the content of the file at PATH on the volume (\\docs\\a.txt or docs/a.txt; name:stream for\n"
          "an alternate data stream) to standard output, read straight from the volume. When a deleted and\n"
          "an existing file share the path, the existing one is shown; among deleted ones the best quality.\n"
          "\n"
          "  --deep   also search a FAT volume's data area for directories no folder reaches, an NTFS\n"
          "           volume for MFT records outside its MFT\n"
          "\n"
          "Exit code 3 when parts of the data could not be read.\n",
          {{"--image"}, {"--deep"}},
          &RunCat};
}

}  // namespace cli
