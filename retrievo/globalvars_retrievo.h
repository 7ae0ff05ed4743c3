// The program's persisted settings and the language choice.
#pragma once

#include <QObject>
#include <QString>

#include "language_choice.h"

class QSettings;

// Settings whose properties (Qt properties of the derived class, in declaration order) are stored as
// text values under organisation/application named by the last two parts of FRegPath.
class TGlobalSettings : public QObject {
  Q_OBJECT
 public:
  TGlobalSettings();
  ~TGlobalSettings() override;

  void LoadFromRegistry();
  void SaveToRegistry() const;
  void SetRegPath(const QString& path) { FRegPath = path; }
  void SetForceSave(bool forceSave) { FForceSave = forceSave; }

  // Text form of a value as stored: "True"/"False", decimal numbers, strings as they are.
  static QString ToText(const QVariant& value);
  // Text to a value of the property's type; nothing when the text leaves the default in place.
  static QVariant FromText(const QString& text, QMetaType type);

 protected:
  // Derived classes save in their destructor while their properties still exist.
  void SaveOnDestruction();

 private:
  [[nodiscard]] std::unique_ptr<QSettings> OpenSettings() const;

  QString FRegPath;
  bool FForceSave = true;
  bool saved_ = false;
};

class TGlobalConfig : public TGlobalSettings {
  Q_OBJECT
  Q_PROPERTY(QString LastRecycleDir MEMBER lastRecycleDir)
  Q_PROPERTY(bool LastRecycleOption_ALL MEMBER lastRecycleOptionAll)
  Q_PROPERTY(bool LastPreviewVisible MEMBER lastPreviewVisible)
  Q_PROPERTY(int LastPreviewWidth MEMBER lastPreviewWidth)
  Q_PROPERTY(bool KeepPartialFiles MEMBER keepPartialFiles)
 public:
  static constexpr char kRegPath[] = "\\Software\\Velinto\\Retrievo";

  TGlobalConfig();
  ~TGlobalConfig() override;

  QString lastRecycleDir;
  bool lastRecycleOptionAll = false;
  bool lastPreviewVisible = true;
  int lastPreviewWidth = 200;
  // A file that cannot be recovered whole is kept as "NAME.partial" instead of being removed.
  bool keepPartialFiles = false;
};
