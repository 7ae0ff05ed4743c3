// The drive as the system mounted it: "E:\" is the mount point. Windows ignores letter case in names
// and some Linux file systems (ntfs-3g) do not, so every component is looked up case-insensitively.
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "recycle_sources.h"
#include "zrrecycler.h"

namespace {

constexpr std::uint32_t kAttrReadOnly = 0x1;
constexpr std::uint32_t kAttrHidden = 0x2;
constexpr std::uint32_t kAttrDirectory = 0x10;

constexpr auto kAllEntries = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// What the file system itself keeps: ntfs-3g offers the NTFS attributes as an extended attribute,
// the vfat driver the FAT attribute byte through an ioctl.
std::optional<std::uint32_t> StoredAttributes(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  std::uint32_t ntfs = 0;
  if (getxattr(native.constData(), "system.ntfs_attrib", &ntfs, sizeof ntfs) == sizeof ntfs) return ntfs;
  const int fd = open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::uint32_t fat = 0;
  const bool ok = ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &fat) == 0;
  close(fd);
  if (ok) return fat;
  return std::nullopt;
}

class MountedRecycleSource final : public RecycleSource {
 public:
  MountedRecycleSource(QChar drive, QString mountPoint) : drive_(drive), mountPoint_(std::move(mountPoint)) {}

  bool FolderExists(const QString& path) override {
    const auto local = Resolve(path);
    return local && IsFolder(QFileInfo(*local));
  }

  bool FileExists(const QString& path) override {
    const auto local = Resolve(path);
    return local && QFileInfo(*local).isFile();
  }

  QStringList List(const QString& folder, const QString& mask) override {
    const auto local = Resolve(folder);
    if (!local || !IsFolder(QFileInfo(*local))) return {};
    return recycle::FilterByMask(QDir(*local).entryList(kAllEntries, QDir::Unsorted), mask);
  }

  std::unique_ptr<QIODevice> Open(const QString& path) override {
    const auto local = Resolve(path);
    if (!local || !QFileInfo(*local).isFile()) return nullptr;
    auto file = std::make_unique<QFile>(*local);
    if (!file->open(QIODevice::ReadOnly)) return nullptr;
    return file;
  }

  std::optional<std::uint32_t> Attributes(const QString& path) override {
    const auto local = Resolve(path);
    if (!local) return std::nullopt;
    const QFileInfo info(*local);
    if (const auto stored = StoredAttributes(*local)) return *stored | (IsFolder(info) ? kAttrDirectory : 0);
    std::uint32_t bits = IsFolder(info) ? kAttrDirectory : 0;
    if (!info.isWritable()) bits |= kAttrReadOnly;
    if (info.isHidden()) bits |= kAttrHidden;
    return bits;
  }

  std::optional<std::int64_t> FileSize(const QString& path) override {
    const auto local = Resolve(path);
    if (!local) return std::nullopt;
    const QFileInfo info(*local);
    if (!info.isFile()) return std::nullopt;
    return info.size();
  }

 private:
  // A link is never followed into a folder: the recycle bin is walked recursively and a link could loop.
  static bool IsFolder(const QFileInfo& info) { return info.isDir() && !info.isSymLink(); }

  std::optional<QString> Resolve(const QString& path) const {
    const auto parts = recycle::SplitDrivePath(path, drive_);
    if (!parts) return std::nullopt;
    QString local = mountPoint_;
    for (const QString& part : *parts) {
      const auto next = FindChild(local, part);
      if (!next) return std::nullopt;
      local = *next;
    }
    return local;
  }

  static std::optional<QString> FindChild(const QString& folder, const QString& name) {
    const QString exact = folder + u'/' + name;
    if (QFileInfo::exists(exact) || QFileInfo(exact).isSymLink()) return exact;
    for (const QString& candidate : QDir(folder).entryList(kAllEntries, QDir::Unsorted)) {
      if (candidate.compare(name, Qt::CaseInsensitive) == 0) return folder + u'/' + candidate;
    }
    return std::nullopt;
  }

  QChar drive_;
  QString mountPoint_;
};

}  // namespace

std::unique_ptr<RecycleSource> MakeMountedRecycleSource(QChar drive, const QString& mountPoint) {
  return std::make_unique<MountedRecycleSource>(drive, mountPoint);
}
