/*
 * Stores a settings object's own Qt properties as text through QSettings, using the native format
 * and user scope, with organisation and application taken from the last two backslash-separated
 * parts of the path. Loading converts each stored text to its property's type and writes only
 * values that convert; saving writes every property. TGlobalConfig sets its path when built and
 * saves once from its destructor.
 */
#include "globalvars_retrievo.h"

#include <QMetaProperty>
#include <QSettings>

#include <memory>

TGlobalSettings::TGlobalSettings() = default;

TGlobalSettings::~TGlobalSettings() = default;

std::unique_ptr<QSettings> TGlobalSettings::OpenSettings() const {
  const QStringList parts = FRegPath.split('\\', Qt::SkipEmptyParts);
  // A path with fewer than two parts opens nothing, so loading and saving then do nothing.
  if (parts.size() < 2) return nullptr;
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, parts.at(parts.size() - 2),
                                     parts.last());
}

void TGlobalSettings::LoadFromRegistry() {
  const auto settings = OpenSettings();
  if (!settings) return;
  const QMetaObject* meta = metaObject();
  // Starting at propertyOffset skips QObject's own properties, such as objectName.
  for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    // Keys that are not stored leave the property at its default.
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
  // Saves at most once, and not at all without a path or when FForceSave was turned off.
  if (saved_ || FRegPath.isEmpty() || !FForceSave) return;
  SaveToRegistry();
  saved_ = true;
}

QString TGlobalSettings::ToText(const QVariant& value) {
  if (value.metaType().id() == QMetaType::Bool)
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  return value.toString();
}

QVariant TGlobalSettings::FromText(const QString& text, QMetaType type) {
  switch (type.id()) {
    case QMetaType::Bool:
      // True and False match in any case; any other text gives an invalid value, so the property
      // keeps its value.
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
