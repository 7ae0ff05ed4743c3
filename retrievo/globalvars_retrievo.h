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
  bool FSaved = false;
};

class TGlobalConfig : public TGlobalSettings {
  Q_OBJECT
  Q_PROPERTY(QString LastRecycleDir MEMBER FLastRecycleDir)
  Q_PROPERTY(bool LastRecycleOption_ALL MEMBER FLastRecycleOption_ALL)
  Q_PROPERTY(bool LastPreviewVisible MEMBER FLastPreviewVisible)
  Q_PROPERTY(int LastPreviewWidth MEMBER FLastPreviewWidth)
 public:
  static constexpr char kRegPath[] = "\\Software\\Velinto\\Retrievo";

  TGlobalConfig();
  ~TGlobalConfig() override;

  QString FLastRecycleDir;
  bool FLastRecycleOption_ALL = false;
  bool FLastPreviewVisible = true;
  int FLastPreviewWidth = 200;
};
