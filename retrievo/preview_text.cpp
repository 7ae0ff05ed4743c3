/*
 * Backs the text page in four parts. A language table becomes a sorted highlighter list, and an
 * extension picks an index in that list. A decoder settles the encoding from the first chunk. A
 * read-only QScintilla view shows the text in a fixed-pitch font. Lexers are made once per kind
 * and cached; the view applies the chosen entry with SetHighlighter and takes text through
 * ClearText and AppendText.
 */
#include "preview_text.h"

#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexerbatch.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerfortran77.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexeridl.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexertcl.h>
#include <Qsci/qscilexertex.h>
#include <Qsci/qscilexerxml.h>
#include <QCollator>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLocale>

#include <algorithm>

namespace {

// MakeLexer gives a QScintilla lexer for every kind except lkPlain. lkPlain, like any other value,
// gives nullptr, which means plain text.
enum LexerKind {
  lkPlain,
  lkCpp,
  lkCss,
  lkIdl,
  lkCSharp,
  lkFortran,
  lkHtml,
  lkProperties,
  lkJava,
  lkJavaScript,
  lkBatch,
  lkPascal,
  lkPerl,
  lkPython,
  lkRuby,
  lkSql,
  lkTcl,
  lkTeX,
  lkBash,
  lkXml
};

// One row per language: a key, a description and ';'-separated wildcard patterns.
// SortedHighlighters joins the description and patterns as "description|patterns".
struct LanguageRow {
  const char* language;
  const char* description;
  const char* patterns;
  LexerKind lexer;
};

// Several rows share patterns (this list, "*.inc", "*.asm"), and the extension lookup takes the
// first match in sorted order. So ".cpp" selects CandCPlusPlus ahead of Unreal.
constexpr const char* kCPatterns = "*.c;*.cpp;*.cc;*.h;*.hpp;*.hh;*.cxx;*.hxx";

// The languages of the text view, unsorted.
constexpr LanguageRow kLanguages[] = {
    {"68HC11_Assembler", "68HC11 Assembler Files", "*.hc11;*.asm;*.asc", lkPlain},
    {"ADSP21xx", "DSP Files", "*.dsp;*.inc", lkPlain},
    {"AWK", "AWK Script", "*.awk", lkPlain},
    {"Baan_4GL", "Baan 4GL Files", "*.cln", lkPlain},
    {"BorlandForms", "Borland Form Files", "*.dfm;*.xfm", lkPlain},
    {"CacheObjectScript", "Cache Files", "*.mac;*.inc;*.int", lkPlain},
    {"CA-Clipper", "CA-Clipper Files", "*.prg;*.ch;*.inc", lkPlain},
    {"CandCPlusPlus", "C/C++ Files", kCPatterns, lkCpp},
    {"CascadingStyleSheet", "Cascading Stylesheets", "*.css", lkCss},
    {"COAS_Product_Manager_Report", "COAS Product Manager Report Files", "*.rdf;*.rif;*.rmf;*.rxf", lkPlain},
    {"COBOL", "COBOL Files", "*.cbl;*.cob", lkPlain},
    {"CORBA_IDL", "CORBA IDL Files", "*.idl", lkIdl},
    {"CSharp", "C# Files", "*.cs", lkCSharp},
    {"DOT_Graph_Drawing_Description_language", "DOT Graph Files", "*.dot", lkPlain},
    {"Eiffel", "Eiffel Files", "*.e;*.ace", lkPlain},
    {"Fortran", "Fortran Files", "*.for", lkFortran},
    {"Foxpro", "Foxpro Files", "*.prg", lkPlain},
    {"Galaxy", "Galaxy Files", "*.gtv;*.galrep;*.txt", lkPlain},
    {"Gembase", "Gembase Files", "*.dml;*.gem", lkPlain},
    {"GW-TEL", "GW-TEL Scripts", "*.gws", lkPlain},
    {"Haskell", "Haskell Files", "*.hs;*.lhs", lkPlain},
    {"HP48", "HP48 Files", "*.s;*.sou;*.a;*.hp", lkPlain},
    {"HTML", "HTML Documents", "*.htm;*.html", lkHtml},
    {"INI", "INI Files", "*.ini", lkProperties},
    {"InnoSetupScript", "Inno Setup Scripts", "*.iss", lkPlain},
    {"Java", "Java Files", "*.java", lkJava},
    {"JavaScript", "JavaScript Files", "*.js", lkJavaScript},
    {"KiXtart", "KiXtart Scripts", "*.kix", lkPlain},
    {"LEGO_LDraw", "LEGO LDraw Files", "*.ldr", lkPlain},
    {"Modelica", "Modelica Files", "*.mo", lkPlain},
    {"Modula3", "Modula-3 Files", "*.m3", lkPlain},
    {"MS-DOS_Batch", "MS-DOS Batch Files", "*.bat;*.cmd", lkBatch},
    {"MS-VBScript", "VBScript Files", "*.vbs", lkPlain},
    {"ObjectPascal", "Pascal Files", "*.pas;*.pp;*.dpr;*.dpk;*.inc", lkPascal},
    {"Perl", "Perl Files", "*.pl;*.pm;*.cgi", lkPerl},
    {"PHP", "PHP Files", "*.php;*.php3;*.phtml;*.inc", lkHtml},
    {"Progress", "Progress Files", "*.w;*.p;*.i", lkPlain},
    {"Python", "Python Files", "*.py", lkPython},
    {"Resource", "Resource Files", "*.rc", lkPlain},
    {"Ruby", "Ruby Files", "*.rb;*.rbw", lkRuby},
    {"SemantaDataDictionary", "Semanta DD Files", "*.sdd", lkPlain},
    {"SQL", "SQL Files", "*.sql", lkSql},
    {"StandardML", "Standard ML Files", "*.sml", lkPlain},
    {"StructuredText", "Structured Text Files", "*.st", lkPlain},
    {"SynGen_Msg", "Msg Files", "*.msg", lkPlain},
    {"TclTk", "Tcl/Tk Files", "*.tcl", lkTcl},
    {"TeX", "TeX Files", "*.tex", lkTeX},
    {"UNIXShellScript", "UNIX Shell Scripts", "*.sh", lkBash},
    {"Unreal", "Unreal Files", kCPatterns, lkCpp},
    {"VisualBasic", "Visual Basic Files", "*.bas", lkPlain},
    {"Vrml97", "Vrml97/X3D World", "*.wrl;*.wrml;*.vrl;*.vrml;*.x3d", lkPlain},
    {"x86Assembly", "x86 Assembly Files", "*.asm", lkPlain},
    {"XML", "XML Files", "*.xml;*.xsd;*.xsl;*.xslt;*.dtd", lkXml},
};

QsciLexer* MakeLexer(int kind, QObject* parent) {
  switch (kind) {
    case lkCpp: return new QsciLexerCPP(parent);
    case lkCss: return new QsciLexerCSS(parent);
    case lkIdl: return new QsciLexerIDL(parent);
    case lkCSharp: return new QsciLexerCSharp(parent);
    case lkFortran: return new QsciLexerFortran77(parent);
    case lkHtml: return new QsciLexerHTML(parent);
    case lkProperties: return new QsciLexerProperties(parent);
    case lkJava: return new QsciLexerJava(parent);
    case lkJavaScript: return new QsciLexerJavaScript(parent);
    case lkBatch: return new QsciLexerBatch(parent);
    case lkPascal: return new QsciLexerPascal(parent);
    case lkPerl: return new QsciLexerPerl(parent);
    case lkPython: return new QsciLexerPython(parent);
    case lkRuby: return new QsciLexerRuby(parent);
    case lkSql: return new QsciLexerSQL(parent);
    case lkTcl: return new QsciLexerTCL(parent);
    case lkTeX: return new QsciLexerTeX(parent);
    case lkBash: return new QsciLexerBash(parent);
    case lkXml: return new QsciLexerXML(parent);
    default: return nullptr;
  }
}

// The word sort of the names: hyphens and apostrophes do not count.
QString SortKey(const QString& name) {
  // Example: "CA-Clipper" sorts as "CAClipper", which comes after "CacheObjectScript" and before
  // "CandCPlusPlus".
  QString key = name;
  key.remove(u'-');
  key.remove(u'\'');
  return key;
}

}  // namespace

namespace preview_text {

QVector<Highlighter> SortedHighlighters() {
  QVector<Highlighter> list;
  for (const LanguageRow& row : kLanguages) {
    const QString name = QString::fromLatin1(row.language);
    // A repeated language key is skipped, so the first row for a key wins.
    const bool known =
        std::any_of(list.cbegin(), list.cend(), [&](const Highlighter& h) { return h.language == name; });
    if (known) continue;
    list.append({name, QString::fromLatin1(row.description) + u'|' + QString::fromLatin1(row.patterns), row.lexer});
  }
  // Collation follows the user's locale and ignores case; stable_sort keeps table order for keys
  // that compare equal.
  QCollator collator{QLocale()};
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(list.begin(), list.end(), [&](const Highlighter& a, const Highlighter& b) {
    return collator.compare(SortKey(a.language), SortKey(b.language)) < 0;
  });
  return list;
}

int HighlighterForExtension(const QVector<Highlighter>& highlighters, const QString& extension) {
  const QString wanted = extension.toLower();
  if (wanted.isEmpty()) return -1;
  for (int i = 0; i < highlighters.size(); ++i) {
    const QString filter = highlighters.at(i).filter.toLower();
    // A filter without '|' gives indexOf -1, and mid(0) then searches the whole filter.
    const QString patterns = filter.mid(filter.indexOf(u'|') + 1);
    const qsizetype at = patterns.indexOf(wanted);
    if (at < 0) continue;
    const qsizetype end = at + wanted.size();
    // The match must end at ';' or at the end of the list. For ".c" in "*.c;*.cpp" the hit at 1
    // ends at 3, a ';', so that entry is chosen; ".cp" there would not match.
    if (end == patterns.size() || patterns.at(end) == u';') return i;
  }
  return -1;
}

QString ExtensionOf(const QString& fullPath) {
  // Only a backslash separates folders here. "C:\dir\Photo.JPG" gives ".jpg", and a last part
  // without a dot gives empty.
  const QString name = fullPath.section(u'\\', -1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot).toLower();
}

}  // namespace preview_text

// The first chunk fixes the decoder for the whole stream: an encoding recognised from its start
// (such as a byte-order mark), else UTF-8 or Latin-1. Later chunks go through the same stateful
// decoder, so a character split across chunks is joined.
QString TextDecoder::Decode(const QByteArray& chunk) {
  if (!decoder_) {
    if (const auto bom = QStringConverter::encodingForData(chunk)) {
      decoder_.emplace(*bom);
    } else {
      // A stateful probe keeps a character cut at the end of the chunk back instead of replacing it; any
      // replacement character it makes that the bytes do not hold marks a byte that is not UTF-8.
      QStringDecoder probe(QStringConverter::Utf8);
      const QString probed = probe(chunk);
      // Example: Latin-1 text "café ok" puts byte 0xE9 before a space, which UTF-8 cannot decode.
      // The probe makes a replacement character the bytes do not hold, so Latin-1 is chosen and
      // gives "café".
      const bool replaced = probed.contains(QChar::ReplacementCharacter) && !chunk.contains("\xef\xbf\xbd");
      decoder_.emplace(replaced ? QStringConverter::Latin1 : QStringConverter::Utf8);
    }
  }
  return (*decoder_)(chunk);
}

namespace {

// "Courier New" 13 pixels high where it resolves to a fixed-pitch face. A name may be matched by a
// substitute that is not (the URW fonts' Nimbus Mono PS reports proportional metrics), so the face
// actually found decides: else the system's fixed font, else the first fixed-pitch family installed.
QFont FixedPitchFont() {
  // 13 pixels at the usual 96 dots per inch; QScintilla sizes its styles in points only.
  constexpr double kPointSize = 13.0 * 72.0 / 96.0;
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  // 13 * 72 / 96 is 9.75 points. This is 13 pixels only at 96 dpi; on other densities the pixel
  // height differs.
  font.setPointSizeF(kPointSize);
  if (QFontInfo(font).fixedPitch()) return font;
  font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSizeF(kPointSize);
  if (QFontInfo(font).fixedPitch()) return font;
  // Families are tried in the database's order, and the first one whose resolved face really is
  // fixed-pitch is taken.
  for (const QString& family : QFontDatabase::families()) {
    if (!QFontDatabase::isFixedPitch(family)) continue;
    QFont candidate(family);
    candidate.setPointSizeF(kPointSize);
    if (QFontInfo(candidate).fixedPitch()) return candidate;
  }
  // When no fixed-pitch face is found, the system fixed font is still returned at the page's size.
  return font;
}

}  // namespace

PreviewTextView::PreviewTextView(QWidget* parent) : QsciScintilla(parent) {
  font_ = FixedPitchFont();
  setUtf8(true);
  setReadOnly(true);
  setFont(font_);
  // A width of 0 hides margin 1, so no strip is left beside the text.
  setMarginWidth(1, 0);
  setFrameStyle(QFrame::NoFrame);
}

void PreviewTextView::SetHighlighter(const Highlighter& highlighter) {
  // The cache is keyed by lexer kind, with the view as each lexer's parent. The plain kind is
  // stored as nullptr, so later lookups find it without calling MakeLexer again.
  auto found = lexers_.find(highlighter.lexer);
  if (found == lexers_.end()) {
    QsciLexer* lexer = MakeLexer(highlighter.lexer, this);
    if (lexer != nullptr) {
      // A lexer's own faces are proportional serif fonts: every style gets the page's font.
      lexer->setDefaultFont(font_);
      lexer->setFont(font_);
    }
    found = lexers_.emplace(highlighter.lexer, lexer).first;
  }
  setLexer(found->second);
  // With no lexer the page's font is set again, so plain text stays in the fixed-pitch face.
  if (found->second == nullptr) setFont(font_);
}

void PreviewTextView::ClearText() {
  // Read-only is lifted only around the edit and restored at once, so the user can never type into
  // the page.
  setReadOnly(false);
  clear();
  setReadOnly(true);
}

void PreviewTextView::AppendText(const QString& text) {
  setReadOnly(false);
  append(text);
  setReadOnly(true);
}
