// "Choose Folder": the main window's folder tree, lent to a small dialog for picking the search folder.
#pragma once

#include <QDialog>
#include <QTreeView>
#include <functional>

#include "folder_tree_model.h"
#include "formadvancedSearch.h"

class Tformfolders : public QDialog {
  Q_OBJECT
 public:
  // attachHandlers(false) detaches the tree's click and change handlers in the main window, true
  // attaches them again: choosing here must not list the folder there.
  Tformfolders(QTreeView* tree, FolderTreeModel* model, std::function<void(bool)> attachHandlers,
               QWidget* parent = nullptr);
  ~Tformfolders() override;

  // Shows the chooser modally with the borrowed tree; the chosen folder after OK.
  std::optional<ChosenFolder> Choose();

 private:
  QTreeView* tree_;
  FolderTreeModel* model_;
  std::function<void(bool)> attachHandlers_;
  QWidget* panel_;
};
