/*
 * Shows two clickable flag labels, of which only the one for the current language is visible. The
 * bar watches its own labels: a left-button release on the visible flag makes the other flag
 * visible and emits languageChosen with the other code. The owner only has to connect that signal
 * and store the code.
 */
#include "language_flags.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>

#include "program_folders.h"

namespace {

QLabel* FlagLabel(const QString& objectName, const QString& picture, const QString& toolTip, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(objectName);
  label->setPixmap(frame::LoadGraphic(picture));
  label->setToolTip(toolTip);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

LanguageFlagBar::LanguageFlagBar(const QString& languageCode, QWidget* parent)
    : QWidget(parent),
      german_(FlagLabel(QStringLiteral("img_de"), QStringLiteral("flag_de.png"), tr("Switch to English"), this)),
      english_(FlagLabel(QStringLiteral("img_en"), QStringLiteral("flag_en.png"), tr("Switch to German"), this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(german_);
  layout->addWidget(english_);
  german_->installEventFilter(this);
  english_->installEventFilter(this);
  SetLanguage(languageCode);
}

bool LanguageFlagBar::GermanShown() const {
  return !german_->isHidden();
}

void LanguageFlagBar::SetLanguage(const QString& languageCode) {
  // The match ignores case, so "de" and "DE" both show the German flag. Any other code, an empty
  // one included, shows the English flag.
  const bool german = languageCode.toLower() == QLatin1String("de");
  german_->setVisible(german);
  english_->setVisible(!german);
}

bool LanguageFlagBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
    return QWidget::eventFilter(watched, event);
  }
  // The German flag is visible only while German is active, so a click on it asks for English, and
  // the reverse.
  const QString code = watched == german_ ? QStringLiteral("EN") : QStringLiteral("DE");
  SetLanguage(code);
  emit languageChosen(code);
  // Returning true consumes the release, so the label handles it no further.
  return true;
}
