#include "globalvars_retrievo.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaProperty>
#include <QSettings>
#include <QUrl>

#include <memory>

namespace {

constexpr char kLanguagesApplication[] = "Languages";

// Program paths contain slashes, which settings keys treat as groups.
QString LanguageKey(const QString& executable) {
  return QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(executable).absoluteFilePath()));
}

}  // namespace

TGlobalSettings::TGlobalSettings() = default;

TGlobalSettings::~TGlobalSettings() = default;

std::unique_ptr<QSettings> TGlobalSettings::OpenSettings() const {
  const QStringList parts = FRegPath.split('\\', Qt::SkipEmptyParts);
  if (parts.size() < 2) return nullptr;
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, parts.at(parts.size() - 2),
                                     parts.last());
}

void TGlobalSettings::LoadFromRegistry() {
  const auto settings = OpenSettings();
  if (!settings) return;
  const QMetaObject* meta = metaObject();
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    if (!settings->contains(QString::fromLatin1(property.name()))) continue;
    const QVariant value =
        FromText(settings->value(QString::fromLatin1(property.name())).toString(), property.metaType());
    if (value.isValid()) property.write(this, value);
  }
}

void TGlobalSettings::SaveToRegistry() const {
  const auto settings = OpenSettings();
  if (!settings) return;
  const QMetaObject* meta = metaObject();
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    settings->setValue(QString::fromLatin1(property.name()), ToText(property.read(this)));
  }
}

void TGlobalSettings::SaveOnDestruction() {
  if (FSaved || FRegPath.isEmpty() || !FForceSave) return;
  SaveToRegistry();
  FSaved = true;
}

QString TGlobalSettings::ToText(const QVariant& value) {
  if (value.metaType().id() == QMetaType::Bool)
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  return value.toString();
}

QVariant TGlobalSettings::FromText(const QString& text, QMetaType type) {
  switch (type.id()) {
    case QMetaType::Bool:
      if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
      if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
      return {};
    case QMetaType::Int: return text.trimmed().toInt();  // text that does not parse gives 0
    default: return text;
  }
}

TGlobalConfig::TGlobalConfig() {
  SetRegPath(QString::fromLatin1(kRegPath));
}

TGlobalConfig::~TGlobalConfig() {
  SaveOnDestruction();
}

QString LanguageCode(const QString& executable) {
  const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velinto"),
                           QString::fromLatin1(kLanguagesApplication));
  const QString code = settings.value(LanguageKey(executable)).toString();
  return code.isEmpty() ? QStringLiteral("EN") : code;
}

void SetLanguageCode(const QString& executable, const QString& code) {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velinto"),
                     QString::fromLatin1(kLanguagesApplication));
  settings.setValue(LanguageKey(executable), code);
  const QDir folder = QFileInfo(executable).absoluteDir();
  for (const QFileInfo& program : folder.entryInfoList(QDir::Files | QDir::Executable)) {
    if (program.suffix().isEmpty()) settings.setValue(LanguageKey(program.absoluteFilePath()), code);
  }
}
