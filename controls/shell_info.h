// Icons and type names of listed entries, by name (the file need not exist): the MIME database and the
// icon theme. Each record is looked up once; its iIconIndex then names an icon of this table.
#pragma once

#include <QHash>
#include <QIcon>
#include <QList>

#include "fsengine/fileSystemDLLHeader.h"

class ShellInfo {
 public:
  static ShellInfo& Instance();

  // Looks the record up when its iIconIndex is -1: fills iIconIndex and replaces strTypeName.
  void Fetch(PItemData item);
  [[nodiscard]] QIcon Icon(int index) const;

 private:
  ShellInfo();
  int IconIndexFor(const QString& key, const QIcon& icon);

  QList<QIcon> icons_;
  QHash<QString, int> indexByMime_;
};
