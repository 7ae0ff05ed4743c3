/*
 * Builds a ribbon as a tab bar over a stack of pages; AddPage adds one tab and one page together,
 * so their indices match, and currentChanged keeps them in step. Each page is a horizontal row
 * ending in a stretch: AddGroup inserts a captioned group plus a separator before it, and
 * AddButton fills the group's inner row, found again by its object name. One style sheet scoped to
 * the object name styles everything, with captions and separators picked out by dynamic
 * properties.
 */
#include "ribbon.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;

constexpr int kLargeMinimumWidth = 58;
// Captions longer than this go on two lines under a large icon.
constexpr qsizetype kOneLineCaption = 14;

// Only a group made by AddGroup has a row named "buttons".
QHBoxLayout* GroupButtons(QWidget* group) {
  return group->findChild<QHBoxLayout*>(QStringLiteral("buttons"));
}

// The caption broken at the blank nearest its middle; one word stays on one line.
QString TwoLines(const QString& caption) {
  // Example: "Save all found files" has 20 characters, so middle is 10; its blanks at 4, 8 and 14
  // lie 6, 2 and 4 away, so 8 wins: "Save all\nfound files". On a tie the strict comparison keeps
  // the earlier blank.
  const qsizetype middle = caption.size() / 2;
  qsizetype best = -1;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption.at(i) == u' ' && (best < 0 || std::abs(i - middle) < std::abs(best - middle))) best = i;
  }
  if (best < 0) return caption;
  QString wrapped = caption;
  wrapped[best] = u'\n';
  return wrapped;
}

}  // namespace

Ribbon::Ribbon(QWidget* parent) : QWidget(parent), tabs_(new QTabBar(this)), pages_(new QStackedWidget(this)) {
  setObjectName(QStringLiteral("ribbon"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral(
      "#ribbon { background: #fbf4e4; border-bottom: 1px solid #d9c49a; }"
      "#ribbon QTabBar::tab { padding: 5px 18px; margin-right: 2px; color: #4a3500; background: transparent;"
      "  border: 1px solid transparent; border-bottom: none; border-top-left-radius: 4px;"
      "  border-top-right-radius: 4px; }"
      "#ribbon QTabBar::tab:selected { background: #fffdf8; border-color: #d9c49a; font-weight: 600; }"
      "#ribbon QTabBar::tab:hover:!selected { background: #f6e7c3; }"
      "#ribbon QStackedWidget { background: #fffdf8; border-top: 1px solid #d9c49a; }"
      "#ribbon QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px 4px; color: #222; }"
      "#ribbon QToolButton:hover { background: #fde9b8; border-color: #f0c463; }"
      "#ribbon QToolButton:checked { background: #fbd98a; border-color: #e0a800; }"
      "#ribbon QToolButton:disabled { color: #9a9a9a; }"
      "#ribbon QLabel[ribbonCaption=\"true\"] { color: #7a6a48; font-size: 11px; }"
      "#ribbon QFrame[ribbonSeparator=\"true\"] { color: #e3d3ae; }"));
  tabs_->setDrawBase(false);
  tabs_->setExpanding(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 0);
  layout->setSpacing(0);
  layout->addWidget(tabs_);
  layout->addWidget(pages_);
  connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
}

int Ribbon::AddPage(const QString& objectName, const QString& caption) {
  auto* page = new QWidget(pages_);
  page->setObjectName(objectName);
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 2);
  layout->setSpacing(0);
  // The stretch is the page's only item at first and stays last, so groups pack to the left.
  layout->addStretch(1);
  pages_->addWidget(page);
  return tabs_->addTab(caption);
}

QWidget* Ribbon::AddGroup(int page, const QString& objectName, const QString& caption) {
  QWidget* pageWidget = pages_->widget(page);
  // The cast relies on AddPage giving every page a QHBoxLayout; page must be an index AddPage
  // returned.
  auto* pageLayout = static_cast<QHBoxLayout*>(pageWidget->layout());
  auto* group = new QWidget(pageWidget);
  group->setObjectName(objectName);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->setContentsMargins(6, 0, 6, 0);
  groupLayout->setSpacing(1);
  auto* buttons = new QHBoxLayout;
  buttons->setObjectName(QStringLiteral("buttons"));
  buttons->setSpacing(2);
  groupLayout->addLayout(buttons, 1);
  auto* label = new QLabel(caption, group);
  label->setProperty("ribbonCaption", true);
  label->setAlignment(Qt::AlignHCenter);
  groupLayout->addWidget(label);
  auto* separator = new QFrame(pageWidget);
  separator->setFrameShape(QFrame::VLine);
  separator->setProperty("ribbonSeparator", true);
  // On a fresh page count is 1, so the group goes to 0 and its separator to 1; with one group,
  // count 3 gives end 2, so the next pair lands at 2 and 3 and the stretch stays last.
  const int end = pageLayout->count() - 1;  // before the stretch
  pageLayout->insertWidget(end, group);
  pageLayout->insertWidget(end + 1, separator);
  return group;
}

QToolButton* Ribbon::AddButton(QWidget* group, QAction* action, bool large) {
  auto* button = new QToolButton(group);
  // An action without an object name leaves the button unnamed rather than naming it just "tbtn_".
  button->setObjectName(action->objectName().isEmpty() ? QString() : QStringLiteral("tbtn_") + action->objectName());
  // This changes the action's own icon text, so every widget showing the action gets the two-line
  // caption; a caption already holding a line break is left as written.
  if (large && action->iconText().size() > kOneLineCaption && !action->iconText().contains(u'\n')) {
    action->setIconText(TwoLines(action->iconText()));
  }
  button->setDefaultAction(action);
  button->setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
  button->setIconSize(large ? QSize(kLargeIcon, kLargeIcon) : QSize(kSmallIcon, kSmallIcon));
  // Never narrower than its caption: a cut caption ("Wieder…tellen") is unreadable.
  button->setMinimumWidth(large ? std::max(kLargeMinimumWidth, button->sizeHint().width()) : 0);
  button->setAutoRaise(true);
  GroupButtons(group)->addWidget(button, 0, large ? Qt::Alignment() : Qt::AlignTop);
  return button;
}

void Ribbon::SetCurrentPage(int page) {
  tabs_->setCurrentIndex(page);
}

int Ribbon::CurrentPage() const {
  return tabs_->currentIndex();
}
