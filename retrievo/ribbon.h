// The ribbon: a row of page tabs over a tool bar of the active page, whose commands stand in captioned
// groups.
#pragma once

#include <QAction>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

class QStackedWidget;
class QHBoxLayout;

class Ribbon : public QWidget {
  Q_OBJECT
 public:
  explicit Ribbon(QWidget* parent);

  int AddPage(const QString& objectName, const QString& caption);
  // A captioned group at the end of a page; its commands are added with AddButton.
  QWidget* AddGroup(int page, const QString& objectName, const QString& caption);
  QToolButton* AddButton(QWidget* group, QAction* action, bool large = true);
  void SetCurrentPage(int page);
  [[nodiscard]] int CurrentPage() const;
  QTabBar* Tabs() const { return tabs_; }

 private:
  QTabBar* tabs_;
  QStackedWidget* pages_;
};
