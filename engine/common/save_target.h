// Where saved entries go: a destination folder on another file system. Files and folders are created
// relative to the folder's descriptor and never through a link, and every name read from a volume is
// made safe first, so that nothing a volume contains can lead a save outside the destination.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace fse {

// A name from a volume as a name of this system: '/', control characters and NUL become '_', "." and
// ".." become "_." and "_..", an empty name becomes "_", and names longer than 255 bytes are shortened
// in front of their extension. Other names pass unchanged.
[[nodiscard]] std::string SafeFileName(std::u16string_view volumeName);

// name, or name with "(n)" put between stem and extension (n = 1, 2, ...) for the
// first name that does not exist in the folder. An existing "(n)" in the name is not continued.
[[nodiscard]] std::string UniqueFileName(int folderFd, const std::string& name);

class OutputFile {
 public:
  // fd: the new file, named name inside the folder folderFd (which must outlive this object).
  OutputFile(int fd, int folderFd, std::string name, std::string path)
      : fd_(fd), folderFd_(folderFd), name_(std::move(name)), path_(std::move(path)) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // False on a write error (a full disk, say); ErrorCode() then tells the engine code.
  bool Write(std::span<const std::uint8_t> data);
  // Gives the file these times (FILETIME, UTC; 0 leaves that time as it is). Call after the last write.
  void SetTimes(std::int64_t modifiedUtc, std::int64_t accessedUtc);
  // Flushes and closes; false when the data could not be kept.
  bool Close();
  // A file not written whole: removed, or renamed to "name.partial" (made unique) and kept. Closes it
  // first. False when the file could not be removed or renamed (Path() names what is left).
  bool Discard();
  bool KeepAsPartial();
  // Bytes that reached the file.
  [[nodiscard]] std::int64_t Written() const { return written_; }
  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] int ErrorCode() const { return errorCode_; }
  [[nodiscard]] const std::string& ErrorText() const { return errorText_; }

 private:
  int fd_;
  int folderFd_;
  std::string name_;
  std::string path_;
  std::int64_t written_ = 0;
  int errorCode_ = 0;
  std::string errorText_;
};

class SaveFolder {
 public:
  // Opens the destination, creating it (and its parents) when missing. nullptr with code and text on
  // failure.
  static std::unique_ptr<SaveFolder> Open(const std::string& path, int& errorCode, std::string& errorText);
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;
  ~SaveFolder();

  // The folder of that (volume) name inside this one, created when missing; an existing folder of that
  // name is used as it is.
  std::unique_ptr<SaveFolder> Subfolder(std::u16string_view volumeName, int& errorCode, std::string& errorText);
  // A new file for that (volume) name, made unique in this folder.
  std::unique_ptr<OutputFile> CreateFile(std::u16string_view volumeName, int& errorCode, std::string& errorText);
  // A file whose name is given as it should be on disk already (stream siblings "name:stream").
  std::unique_ptr<OutputFile> CreateFileNamed(const std::string& safeName, int& errorCode, std::string& errorText);

  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] int Fd() const { return fd_; }

 private:
  SaveFolder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

}  // namespace fse
