/*
 * Shows the flag of one language as a clickable switch: the German flag, which offers English,
 * shows when the current code is "de", and the English flag, which offers German, shows for any
 * other code. An event filter on both labels catches a left-button release, swaps the visible flag
 * and emits languageChosen with the new code.
 */
#include "vl_language_flags.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>

#include "program_folders.h"

namespace {

// The label is parented, so the widget owns it; the hand cursor marks it as clickable.
QLabel* FlagLabel(const QString& objectName, const QString& picture, const QString& toolTip, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(objectName);
  label->setPixmap(frame::LoadGraphic(picture));
  label->setToolTip(toolTip);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

TLanguageFlags::TLanguageFlags(const QString& languageCode, QWidget* parent)
    : QWidget(parent),
      FGerman(FlagLabel(QStringLiteral("img_de"), QStringLiteral("flag_de.png"), tr("Switch to English"), this)),
      FEnglish(FlagLabel(QStringLiteral("img_en"), QStringLiteral("flag_en.png"), tr("Switch to German"), this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FGerman);
  layout->addWidget(FEnglish);
  FGerman->installEventFilter(this);
  FEnglish->installEventFilter(this);
  SetLanguage(languageCode);
}

bool TLanguageFlags::GermanShown() const {
  // isHidden answers correctly even before the widget itself is shown.
  return !FGerman->isHidden();
}

void TLanguageFlags::SetLanguage(const QString& languageCode) {
  // toLower makes the test case-insensitive; any other code, an empty one included, shows the
  // English flag.
  const bool german = languageCode.toLower() == QLatin1String("de");
  FGerman->setVisible(german);
  FEnglish->setVisible(!german);
}

bool TLanguageFlags::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
    return QWidget::eventFilter(watched, event);
  }
  // The emitted code is upper case. SetLanguage lowercases it, so "DE" still shows the German
  // flag.
  const QString code = watched == FGerman ? QStringLiteral("EN") : QStringLiteral("DE");
  SetLanguage(code);
  emit languageChosen(code);
  // Returning true consumes the release, so the label never sees it.
  return true;
}
