// "Choose Folder": a view of the main window's folder tree for picking the search folder. It has a view
// of its own on the shared model, so the main window keeps its tree and its listing while it is open.
#pragma once

#include <QDialog>
#include <QTreeView>

#include "folder_tree_model.h"
#include "formadvancedSearch.h"

class Tformfolders : public QDialog {
  Q_OBJECT
 public:
  // start: the folder selected at first (the main window's current one).
  Tformfolders(FolderTreeModel* model, const QModelIndex& start, QWidget* parent = nullptr);

  QTreeView* Tree() const { return tree_; }
  // Shows the chooser modally; the chosen folder after OK.
  std::optional<ChosenFolder> Choose();

 private:
  FolderTreeModel* model_;
  QTreeView* tree_;
};
