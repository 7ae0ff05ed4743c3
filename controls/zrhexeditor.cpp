#include "zrhexeditor.h"

#include <QIODevice>

THexEditor::THexEditor(QWidget* parent) : QAbstractScrollArea(parent) { resize(700, 500); }

void THexEditor::SetStream(QIODevice* stream) {
  FStream = stream;
  FOffset = 0;
  viewport()->update();
}

void THexEditor::SetOffset(int64_t offset) { FOffset = offset < 0 ? 0 : offset - offset % 16; }

void THexEditor::SetSelectionStart(int64_t value) { FSelectionStart = value < 0 ? 0 : value; }

void THexEditor::SetSelectionEnd(int64_t value) { FSelectionEnd = value < 0 ? 0 : value; }

void THexEditor::SelectAll() {
  FSelectionStart = 0;
  FSelectionEnd = FStream != nullptr ? FStream->size() : 0;
}

void THexEditor::SelectNone() { FSelectionStart = FSelectionEnd = 0; }

bool THexEditor::CopyToClipBoard(QString* /*error*/) { return FStream != nullptr; }

bool THexEditor::SaveSelection(const QString& /*fileName*/, QString* /*error*/) { return FStream != nullptr; }

void THexEditor::SetColumOffsetWidth(int value) { FOffsetWidth = value; }
void THexEditor::SetColumnHexSpacing(int value) { FSpacing = value; }
void THexEditor::SetColumTextSpacing(int value) { FTextSpacing = value; }
void THexEditor::SetColumTextHexSpacing(int value) { FTextHexSpacing = value; }

int THexEditor::VisibleLines() const { return 0; }
