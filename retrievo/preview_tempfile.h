// Temporary copies of previewed entries. They live in a folder of this program alone (mode 0700, made
// anew per run under a random name), so no other user can pre-create or read them; each copy is made
// exclusively, never over a file that exists.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class PreviewTempFiles {
 public:
  // The extension as it may stand in a file name of ours: lower-cased, with its dot, letters and digits
  // only (at most 16); anything else gives no extension, so a name read from a volume can never reach
  // outside the folder.
  [[nodiscard]] static QString SafeExtension(const QString& extension);

  // A new, empty file "zlp" + hexadecimal digits + extension in the private folder, created exclusively
  // ("(1)", "(2)" … before the extension while the name is taken). Empty when it cannot be made.
  QString Create(const QString& extension);
  // The private folder (made on first use); empty when it cannot be made.
  QString Folder();

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};
