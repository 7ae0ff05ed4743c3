/*
 * Saves entries into a destination folder. SafeFileName turns a volume name into a local name,
 * UniqueFileName makes it free, and SaveFolder creates files and subfolders with openat and
 * mkdirat relative to the folder descriptor it owns. OutputFile writes through its own descriptor,
 * counts the bytes accepted, and keeps the first error code and text it meets. Close, Discard or
 * KeepAsPartial ends a file; the last two close it first, then remove or rename it through the
 * folder descriptor. That descriptor is borrowed, not owned, so the SaveFolder must outlive every
 * OutputFile it creates.
 */
#include "common/save_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/common_volume.h"
#include "fsengine/filetime.h"
#include "fsengine/wide_string.h"

namespace fse {
namespace {

constexpr std::size_t kMaxNameBytes = 255;

// Cuts UTF-8 text to at most bytes without splitting a character.
std::string CutUtf8(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // Backs up over UTF-8 continuation bytes (10xxxxxx) so the cut falls before a lead byte. For
  // example, "aé" (61 C3 A9) cut to 2 bytes finds A9 at index 2, steps back to 1 and returns "a".
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Stem and extension as the "(n)" rule splits them: the extension starts at the last dot.
std::pair<std::string, std::string> SplitExtension(const std::string& name) {
  // "a.tar.gz" splits into "a.tar" and ".gz". ".bashrc" has an empty stem and the whole name as
  // its extension.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {name, ""};
  return {name.substr(0, dot), name.substr(dot)};
}

// A FILETIME as the time of a file; 0 (unknown) leaves that time alone.
timespec TimeSpecOf(std::int64_t fileTime) {
  // UTIME_OMIT in tv_nsec tells futimens to leave that time unchanged.
  if (fileTime <= 0) return {0, UTIME_OMIT};
  const std::int64_t sinceUnixEpoch = fileTime - UnixSecondsToFileTime(0);
  // Rounds toward minus infinity for times before 1970, so that ticks stays between 0 and one
  // second. For example, -1 tick gives seconds = -1 and ticks = kFileTimeTicksPerSecond - 1.
  const std::int64_t seconds = sinceUnixEpoch >= 0
                                   ? sinceUnixEpoch / kFileTimeTicksPerSecond
                                   : -((-sinceUnixEpoch + kFileTimeTicksPerSecond - 1) / kFileTimeTicksPerSecond);
  const std::int64_t ticks = sinceUnixEpoch - seconds * kFileTimeTicksPerSecond;
  // FILETIME ticks are 100 ns each, so multiplying by 100 gives nanoseconds.
  return {static_cast<time_t>(seconds), static_cast<long>(ticks * 100)};
}

bool Exists(int folderFd, const std::string& name) {
  struct stat info {};
  // AT_SYMLINK_NOFOLLOW makes a dangling link count as existing. Any failure of fstatat, not only
  // a missing name, reads as free.
  return fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // An empty folder gives the name alone, and a trailing slash is not doubled.
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

std::string SafeFileName(std::u16string_view volumeName) {
  std::string name = ToUtf8(volumeName);
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes of multibyte UTF-8 characters are all 0x80 or above, so they pass unchanged. NUL is
    // covered by u < 0x20.
    if (c == '/' || u < 0x20 || u == 0x7F) c = '_';
  }
  if (name.empty()) return "_";
  if (name == "." || name == "..") return "_" + name;
  // The extension is kept when it is at most 32 bytes. A 300-byte stem with ".txt" keeps 251 bytes
  // of stem, giving 255 in all.
  if (name.size() > kMaxNameBytes) {
    auto [stem, extension] = SplitExtension(name);
    if (extension.size() > 32) {
      name = CutUtf8(name, kMaxNameBytes);
    } else {
      name = CutUtf8(stem, kMaxNameBytes - extension.size()) + extension;
    }
  }
  return name;
}

std::string UniqueFileName(int folderFd, const std::string& name) {
  if (!Exists(folderFd, name)) return name;
  const auto [stem, extension] = SplitExtension(name);
  // There is no upper bound on n. std::min keeps the unsigned subtraction from wrapping when
  // counter plus extension exceed 255 bytes, which leaves the stem empty.
  for (unsigned n = 1;; ++n) {
    const std::string counter = "(" + std::to_string(n) + ")";
    std::string candidate = CutUtf8(stem, kMaxNameBytes - std::min(kMaxNameBytes, counter.size() + extension.size()));
    candidate += counter;
    candidate += extension;
    if (!Exists(folderFd, candidate)) return candidate;
  }
}

// Errors from this close are lost; call Close to learn them.
OutputFile::~OutputFile() {
  if (fd_ >= 0) close(fd_);
}

bool OutputFile::Write(std::span<const std::uint8_t> data) {
  while (!data.empty()) {
    const ssize_t written = write(fd_, data.data(), data.size());
    // An interrupted write is retried. A write that accepts zero bytes is reported as ENOSPC.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      errorCode_ = kErrorWriteFile;
      errorText_ = std::strerror(written < 0 ? errno : ENOSPC);
      return false;
    }
    written_ += written;
    data = data.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

void OutputFile::SetTimes(std::int64_t modifiedUtc, std::int64_t accessedUtc) {
  if (fd_ < 0) return;
  // futimens takes the access time first and the modification time second.
  const std::array<timespec, 2> times{TimeSpecOf(accessedUtc), TimeSpecOf(modifiedUtc)};
  // A time the destination cannot hold leaves the file as written: its bytes are what counts.
  futimens(fd_, times.data());
}

bool OutputFile::Discard() {
  Close();
  // The result reflects only the unlink, not a failure reported by Close.
  return unlinkat(folderFd_, name_.c_str(), 0) == 0;
}

bool OutputFile::KeepAsPartial() {
  Close();
  // SafeFileName shortens the name if adding ".partial" pushes it past 255 bytes.
  const std::string wanted = SafeFileName(ToUtf16(name_ + ".partial"));
  std::string target = wanted;
  // RENAME_NOREPLACE: a name that appears between the search and the rename is not overwritten.
  for (int attempt = 0; attempt <= 100; ++attempt) {
    if (renameat2(folderFd_, name_.c_str(), folderFd_, target.c_str(), RENAME_NOREPLACE) == 0) {
      // Rebuilds the path by dropping name_ from its end. This relies on path_ ending in name_, as
      // CreateFileNamed builds it.
      path_ = JoinPath(path_.substr(0, path_.size() - name_.size()), target);
      name_ = target;
      return true;
    }
    if (errno != EEXIST) return false;
    // At most 101 renames are tried. After EEXIST the next target is a "(n)" form of the wanted
    // name.
    target = UniqueFileName(folderFd_, wanted);
  }
  return false;
}

bool OutputFile::Close() {
  if (fd_ < 0) return errorCode_ == 0;
  const int fd = fd_;
  // fd_ is cleared before close so a second call cannot close the descriptor again.
  fd_ = -1;
  // Only the first error is kept. A failed write still makes Close return false.
  if (close(fd) != 0 && errorCode_ == 0) {
    errorCode_ = kErrorWriteFile;
    errorText_ = std::strerror(errno);
  }
  return errorCode_ == 0;
}

std::unique_ptr<SaveFolder> SaveFolder::Open(const std::string& path, int& errorCode, std::string& errorText) {
  std::error_code ec;
  // Errors land in ec instead of throwing, and an existing folder is not an error.
  std::filesystem::create_directories(path, ec);
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    // The folder that could not be made tells the cause; the failed open would only say it is missing.
    errorCode = kErrorCreateFile;
    errorText = ec ? "cannot create the destination folder " + path + ": " + ec.message()
                   : "cannot open the destination folder " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<SaveFolder>(new SaveFolder(fd, path));
}

SaveFolder::~SaveFolder() {
  close(fd_);
}

std::unique_ptr<SaveFolder> SaveFolder::Subfolder(std::u16string_view volumeName, int& errorCode,
                                                  std::string& errorText) {
  const std::string name = SafeFileName(volumeName);
  // EEXIST is accepted. If a file rather than a folder holds the name, the openat below fails on
  // O_DIRECTORY.
  if (mkdirat(fd_, name.c_str(), 0777) != 0 && errno != EEXIST) {
    errorCode = kErrorCreateFile;
    errorText = "cannot create folder " + JoinPath(path_, name) + ": " + std::strerror(errno);
    return nullptr;
  }
  // O_NOFOLLOW: a link planted under that name does not lead out of the destination.
  const int fd = openat(fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    errorCode = kErrorCreateFile;
    errorText = "cannot open folder " + JoinPath(path_, name) + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<SaveFolder>(new SaveFolder(fd, JoinPath(path_, name)));
}

std::unique_ptr<OutputFile> SaveFolder::CreateFile(std::u16string_view volumeName, int& errorCode,
                                                   std::string& errorText) {
  return CreateFileNamed(SafeFileName(volumeName), errorCode, errorText);
}

// safeName is used as given, without SafeFileName.
std::unique_ptr<OutputFile> SaveFolder::CreateFileNamed(const std::string& safeName, int& errorCode,
                                                        std::string& errorText) {
  // The name itself is usually free: try it before searching for a free one. O_EXCL: should a name
  // appear between the search and the open, search again.
  std::string name = safeName;
  // The first try uses safeName itself. Each EEXIST searches again, up to 101 tries in all.
  for (int attempt = 0; attempt <= 100; ++attempt) {
    const int fd = openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return std::make_unique<OutputFile>(fd, fd_, name, JoinPath(path_, name));
    if (errno != EEXIST) {
      errorCode = kErrorCreateFile;
      errorText = "cannot create " + JoinPath(path_, name) + ": " + std::strerror(errno);
      return nullptr;
    }
    name = UniqueFileName(fd_, safeName);
  }
  errorCode = kErrorCreateFile;
  errorText = "cannot find a free name for " + JoinPath(path_, safeName);
  return nullptr;
}

}  // namespace fse
