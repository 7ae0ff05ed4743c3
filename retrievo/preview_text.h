// The text page: the languages of the syntax-coloured view with their file filters, the choice of a
// language by extension, and the view itself (QScintilla, read-only, monospace, a lexer per language
// where QScintilla has one and plain text otherwise).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QVector>

#include <Qsci/qsciscintilla.h>

#include <map>
#include <optional>

class QsciLexer;

// One language of the text view: its name (the caption of its menu item) and its file filter,
// "description|*.ext;*.ext".
struct Highlighter {
  QString language;
  QString filter;
  int lexer;  // which QScintilla lexer shows it; see MakeLexer
};

namespace preview_text {

// The languages sorted by name as the system sorts words: locale-aware, case-insensitive, with hyphens
// and apostrophes ignored. One entry per distinct name.
QVector<Highlighter> SortedHighlighters();
// The index of the first language whose filter lists the extension (with its dot, any case): the
// extension's first occurrence after the "|" must end the text or be followed by ";". -1 for none.
int HighlighterForExtension(const QVector<Highlighter>& highlighters, const QString& extension);
// The lower-cased extension of the last component of a Windows-style path, dot included; empty when
// the name has none.
QString ExtensionOf(const QString& fullPath);

}  // namespace preview_text

// Decodes a text in pieces: by its byte-order mark, else as UTF-8 while that is valid from the start,
// else byte for byte (Latin-1), so no byte of a file in a legacy code page is lost.
class TextDecoder {
 public:
  QString Decode(const QByteArray& chunk);

 private:
  std::optional<QStringDecoder> decoder_;
};

class PreviewTextView : public QsciScintilla {
  Q_OBJECT
 public:
  explicit PreviewTextView(QWidget* parent);
  // The language's colouring (nullptr-free: plain text for a language without a lexer).
  void SetHighlighter(const Highlighter& highlighter);
  void ClearText();
  void AppendText(const QString& text);

 private:
  QFont font_;
  std::map<int, QsciLexer*> lexers_;
};
