/*
 * Gives listed records an icon and a type name taken from the MIME database: folders use the
 * directory type, files the type matched from their name's extension. icons_ is the one icon
 * table. indexByMime_ maps a MIME type name to its slot, so each type adds at most one icon. Fetch
 * writes a slot number into the record. Icon turns that number back into an icon.
 */
#include "shell_info.h"

#include <QFileIconProvider>
#include <QMimeDatabase>

namespace {

// The record's old type name is released before the new wide copy takes its place. An empty
// typeName still stores a copy.
void SetTypeName(PItemData item, const QString& typeName) {
  if (item->strTypeName != nullptr) FreeWideString(item->strTypeName);
  item->strTypeName = DuplicateWideString(reinterpret_cast<const char16*>(typeName.utf16()));
}

}  // namespace

ShellInfo& ShellInfo::Instance() {
  // Built on the first call, so slot 0 exists before any Fetch.
  static ShellInfo info;
  return info;
}

// Index 0 is the generic file icon: what a failed look-up shows.
ShellInfo::ShellInfo() {
  icons_.append(QFileIconProvider().icon(QAbstractFileIconProvider::File));
}

// A known key returns its slot at once. A new key appends its icon and is given the new last
// index, so the first new type after construction gets slot 1.
int ShellInfo::IconIndexFor(const QString& key, const QIcon& icon) {
  const auto found = indexByMime_.constFind(key);
  if (found != indexByMime_.constEnd()) return *found;
  // A null icon, when the theme has neither name, is stored as a copy of slot 0.
  icons_.append(icon.isNull() ? icons_.first() : icon);
  indexByMime_.insert(key, static_cast<int>(icons_.size() - 1));
  return static_cast<int>(icons_.size() - 1);
}

void ShellInfo::Fetch(PItemData item) {
  if (item == nullptr || item->iIconIndex != -1) return;
  // One database object serves every call and is built on the first use.
  static const QMimeDatabase database;
  if (item->bisDirectory) {
    const QMimeType folder = database.mimeTypeForName(QStringLiteral("inode/directory"));
    item->iIconIndex = IconIndexFor(folder.name(), QFileIconProvider().icon(QAbstractFileIconProvider::Folder));
    SetTypeName(item, folder.comment());
    return;
  }
  const QString name = item->strFileName != nullptr ? QString::fromUtf16(item->strFileName) : QString();
  const QMimeType type = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
  // An unknown extension gives the default type. Such records get slot 0 and an empty type name,
  // and add nothing to the table.
  if (!type.isValid() || type.isDefault()) {
    item->iIconIndex = 0;
    SetTypeName(item, QString());
    return;
  }
  // The theme icon is looked up by the type's own icon name, with its generic icon name as the
  // fallback.
  const QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
  item->iIconIndex = IconIndexFor(type.name(), icon);
  SetTypeName(item, type.comment());
}

QIcon ShellInfo::Icon(int index) const {
  // Any index outside the table, -1 included, shows slot 0.
  return index >= 0 && index < icons_.size() ? icons_.at(index) : icons_.first();
}
