/*
 * Translates the library's English texts by matching them against known wordings instead of
 * looking each text up. Each wording in the table is turned once into an anchored pattern whose
 * placeholders become lazy groups. Wholly picks the matching wording with the most fixed
 * characters, passes each captured value through Value (which may itself be a system error text or
 * another wording), and puts the values into the translated wording with Fill. Composed adds texts
 * joined by "; ", and EngineText adds a leading entry path before ": ". A text that fits nothing
 * is returned unchanged.
 */
#include "engine_text.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// The library's wordings; %1, %2 ... stand for what it puts in (numbers, paths, system texts, other
// wordings), in the order it puts them.
constexpr const char* kWordings[] = {
    // Where damage was met.
    QT_TRANSLATE_NOOP("EngineText", "volume"),
    QT_TRANSLATE_NOOP("EngineText", "boot sector"),
    QT_TRANSLATE_NOOP("EngineText", "FAT"),
    QT_TRANSLATE_NOOP("EngineText", "FAT directory cluster %1"),
    QT_TRANSLATE_NOOP("EngineText", "FAT directory entry in cluster %1"),
    QT_TRANSLATE_NOOP("EngineText", "FAT cluster chain from cluster %1"),
    QT_TRANSLATE_NOOP("EngineText", "MFT"),
    QT_TRANSLATE_NOOP("EngineText", "MFT record %1"),
    QT_TRANSLATE_NOOP("EngineText", "attribute of MFT record %1"),
    QT_TRANSLATE_NOOP("EngineText", "data runs of MFT record %1"),
    QT_TRANSLATE_NOOP("EngineText", "index entry of MFT record %1"),
    QT_TRANSLATE_NOOP("EngineText", "volume bitmap"),
    QT_TRANSLATE_NOOP("EngineText", "directory entry set in cluster %1"),
    QT_TRANSLATE_NOOP("EngineText", "FAT boot sector"),
    QT_TRANSLATE_NOOP("EngineText", "FAT root folder"),
    QT_TRANSLATE_NOOP("EngineText", "NTFS boot sector"),
    QT_TRANSLATE_NOOP("EngineText", "MFT record %1 ($MFT)"),
    QT_TRANSLATE_NOOP("EngineText", "MFT record %1 (root folder)"),
    QT_TRANSLATE_NOOP("EngineText", "MFT records outside the MFT"),
    QT_TRANSLATE_NOOP("EngineText", "exFAT boot sector"),
    QT_TRANSLATE_NOOP("EngineText", "exFAT boot region"),
    QT_TRANSLATE_NOOP("EngineText", "exFAT FAT"),
    QT_TRANSLATE_NOOP("EngineText", "exFAT root folder"),
    QT_TRANSLATE_NOOP("EngineText", "exFAT directory"),
    QT_TRANSLATE_NOOP("EngineText", "exFAT up-case table"),
    QT_TRANSLATE_NOOP("EngineText", "exFAT allocation bitmap"),
    QT_TRANSLATE_NOOP("EngineText", "image bytes %1-%2"),
    // What was damaged: FAT and exFAT.
    QT_TRANSLATE_NOOP("EngineText", "no usable FAT geometry"),
    QT_TRANSLATE_NOOP("EngineText", "the volume claims %1 sectors but only %2 can be read"),
    QT_TRANSLATE_NOOP("EngineText", "the volume claims %1 bytes but only %2 can be read"),
    QT_TRANSLATE_NOOP("EngineText", "starts at sector %1, beyond the %2 sectors of the volume"),
    QT_TRANSLATE_NOOP("EngineText", "its first cluster lies outside the data area"),
    QT_TRANSLATE_NOOP("EngineText", "its first cluster %1 is marked free in the FAT"),
    QT_TRANSLATE_NOOP("EngineText",
                      "holds no entries although the FAT has %1 clusters in use: the folder is probably damaged"),
    QT_TRANSLATE_NOOP("EngineText", "the first FAT cannot be read whole"),
    QT_TRANSLATE_NOOP("EngineText", "the FAT cannot be read whole"),
    QT_TRANSLATE_NOOP("EngineText", "the chain loops back after %1 of its %2 clusters (at cluster %3)"),
    QT_TRANSLATE_NOOP("EngineText", "the chain leads into a free cluster after %1 of its %2 clusters (at cluster %3)"),
    QT_TRANSLATE_NOOP("EngineText",
                      "the chain leads to a bad or out-of-range cluster after %1 of its %2 clusters (at cluster %3)"),
    QT_TRANSLATE_NOOP("EngineText", "the chain ends after %1 of its %2 clusters (at cluster %3)"),
    QT_TRANSLATE_NOOP("EngineText",
                      "the chain leads past the end of the FAT after %1 of its %2 clusters (at cluster %3)"),
    QT_TRANSLATE_NOOP("EngineText", "the first cluster %1 lies outside the data area"),
    QT_TRANSLATE_NOOP("EngineText", "it is read up to there"),
    QT_TRANSLATE_NOOP("EngineText", "its size of %1 bytes exceeds the data area"),
    QT_TRANSLATE_NOOP("EngineText", "listed with quality 0"),
    QT_TRANSLATE_NOOP("EngineText", "folders nested more than %1 deep: %2 is listed but not walked"),
    QT_TRANSLATE_NOOP("EngineText", "%1 sectors of %2 cannot be read (they read as zeros)"),
    QT_TRANSLATE_NOOP("EngineText", "the chain of folder %1 leads from cluster %2 to %3"),
    QT_TRANSLATE_NOOP("EngineText", "its walk ends there"),
    QT_TRANSLATE_NOOP("EngineText", "free clusters from here on cannot be read while searching for lost folders"),
    QT_TRANSLATE_NOOP("EngineText", "the main boot region fails its checksum and no backup region checks"),
    QT_TRANSLATE_NOOP("EngineText", "its directory entry names no place in the cluster heap"),
    QT_TRANSLATE_NOOP("EngineText", "cannot be read whole"),
    QT_TRANSLATE_NOOP("EngineText", "its size of %1 bytes is out of range"),
    QT_TRANSLATE_NOOP("EngineText", "fails its checksum"),
    QT_TRANSLATE_NOOP("EngineText", "names compare by what it holds"),
    QT_TRANSLATE_NOOP("EngineText", "names no allocation bitmap"),
    QT_TRANSLATE_NOOP("EngineText", "every cluster counts as in use"),
    QT_TRANSLATE_NOOP("EngineText", "the folder's chain does not end after cluster %1 (FAT value %2)"),
    QT_TRANSLATE_NOOP("EngineText", "clusters from %1 cannot be read"),
    QT_TRANSLATE_NOOP("EngineText", "a File entry without its secondary entries"),
    QT_TRANSLATE_NOOP("EngineText", "its data length of %1 bytes exceeds the cluster heap"),
    QT_TRANSLATE_NOOP("EngineText", "the set fails its checksum"),
    QT_TRANSLATE_NOOP("EngineText", "boot sector damaged, its backup at sector %1 was used"),
    QT_TRANSLATE_NOOP("EngineText", "more damage was met"),
    QT_TRANSLATE_NOOP("EngineText", "only the first notes are kept"),
    // What was damaged: NTFS.
    QT_TRANSLATE_NOOP("EngineText", "unreadable, or its geometry is impossible"),
    QT_TRANSLATE_NOOP("EngineText", "cannot be read at cluster %1"),
    QT_TRANSLATE_NOOP("EngineText", "no FILE record at the MFT's start"),
    QT_TRANSLATE_NOOP("EngineText", "has no usable $DATA run list: the MFT cannot be located"),
    QT_TRANSLATE_NOOP("EngineText", "its copy in $MFTMirr was used"),
    QT_TRANSLATE_NOOP("EngineText",
                      "it ends after %1 of its %2 bytes (cut short): what lies past the end cannot be read"),
    QT_TRANSLATE_NOOP("EngineText", "bytes %1 to %2 cannot be read from the volume"),
    QT_TRANSLATE_NOOP("EngineText", "none of its %1 slots holds a readable record"),
    QT_TRANSLATE_NOOP("EngineText", "missing or damaged: entries appear under lost folders"),
    QT_TRANSLATE_NOOP("EngineText", "passes its update-sequence check"),
    QT_TRANSLATE_NOOP("EngineText", "its update-sequence array lies where no record keeps it"),
    QT_TRANSLATE_NOOP("EngineText",
                      "its update-sequence count does not cover the record: its sectors cannot be checked"),
    QT_TRANSLATE_NOOP("EngineText", "fails its update-sequence check (a torn or damaged sector)"),
    QT_TRANSLATE_NOOP("EngineText", "extension of record %1, which is missing: its attributes go to a lost entry"),
    QT_TRANSLATE_NOOP("EngineText", "stream longer than its data runs"),
    QT_TRANSLATE_NOOP("EngineText", "cut to %1 bytes"),
    QT_TRANSLATE_NOOP("EngineText", "a file name gives the record itself as its folder"),
    QT_TRANSLATE_NOOP("EngineText", "that name is left out of the tree"),
    QT_TRANSLATE_NOOP("EngineText", "its folder links lead round a loop of %1 records (%2)"),
    QT_TRANSLATE_NOOP("EngineText", "it is listed under the unknown files and folders"),
    QT_TRANSLATE_NOOP("EngineText", "an extension record adds to a stream without an attribute list naming it"),
    QT_TRANSLATE_NOOP("EngineText", "the extent is left out"),
    QT_TRANSLATE_NOOP("EngineText", "can no longer be read: a stream it held at the scan cannot be opened"),
    QT_TRANSLATE_NOOP("EngineText", "changed since the scan: a stream it held then cannot be opened"),
    QT_TRANSLATE_NOOP("EngineText", "$Bitmap cannot be read: deleted streams are rated as overwritten"),
    QT_TRANSLATE_NOOP("EngineText", "bytes %1 to %2 cannot be read: the deep scan skips them"),
    QT_TRANSLATE_NOOP("EngineText",
                      "%1 found by the deep scan fail their update-sequence check (torn or damaged) and are left out"),
    QT_TRANSLATE_NOOP("EngineText", "damaged file name attribute left out"),
    QT_TRANSLATE_NOOP("EngineText", "damaged attribute at offset %1 (%2)"),
    QT_TRANSLATE_NOOP("EngineText", "the rest of the record is left out"),
    QT_TRANSLATE_NOOP("EngineText", "it runs past its record"),
    QT_TRANSLATE_NOOP("EngineText", "its name lies outside it"),
    QT_TRANSLATE_NOOP("EngineText", "its value or run list lies outside it"),
    QT_TRANSLATE_NOOP("EngineText", "stream size %1 exceeds its clusters or the volume"),
    QT_TRANSLATE_NOOP("EngineText", "cut to %1"),
    QT_TRANSLATE_NOOP("EngineText", "compressed stream with compression unit %1"),
    QT_TRANSLATE_NOOP("EngineText", "compressed stream on clusters of %1 bytes, where NTFS never compresses"),
    QT_TRANSLATE_NOOP("EngineText", "its data cannot be read"),
    QT_TRANSLATE_NOOP("EngineText", "damaged data run list at VCN %1"),
    QT_TRANSLATE_NOOP("EngineText", "damaged compressed data (LZNT1) in compression unit %1"),
    // Why a file was not saved.
    QT_TRANSLATE_NOOP("EngineText", "cannot create the destination folder %1: %2"),
    QT_TRANSLATE_NOOP("EngineText", "cannot create folder %1: %2"),
    QT_TRANSLATE_NOOP("EngineText", "cannot open folder %1: %2"),
    QT_TRANSLATE_NOOP("EngineText", "cannot create %1: %2"),
    QT_TRANSLATE_NOOP("EngineText", "cannot find a free name for %1"),
};

// What the destinations commonly answer. The library hands these on as the C library words them in this
// process, so they are recognised by comparing with that text.
struct SystemError {
  // The errno value whose strerror text, as this process words it, identifies the error.
  int number;
  // Serves only as the translation key under the SaveReason context; the comparison uses the
  // strerror text instead.
  const char* english;
};

// The first entry whose strerror text is equal wins, so order matters only if two numbers give the
// same text.
constexpr SystemError kSystemErrors[] = {
    {ENOSPC, QT_TRANSLATE_NOOP("SaveReason", "No space left on device")},
    {EDQUOT, QT_TRANSLATE_NOOP("SaveReason", "Disk quota exceeded")},
    {EFBIG, QT_TRANSLATE_NOOP("SaveReason", "File too large")},
    {EACCES, QT_TRANSLATE_NOOP("SaveReason", "Permission denied")},
    {EPERM, QT_TRANSLATE_NOOP("SaveReason", "Operation not permitted")},
    {EROFS, QT_TRANSLATE_NOOP("SaveReason", "Read-only file system")},
    {EIO, QT_TRANSLATE_NOOP("SaveReason", "Input/output error")},
    {ENOENT, QT_TRANSLATE_NOOP("SaveReason", "No such file or directory")},
    {ENAMETOOLONG, QT_TRANSLATE_NOOP("SaveReason", "File name too long")},
};

// One wording made ready for matching: its English text as translation key, the pattern built from
// it and its count of fixed characters.
struct Wording {
  const char* english;
  // Anchored at both ends, with one lazy group for each placeholder in the order the placeholders
  // appear.
  QRegularExpression pattern;
  // Characters that are not placeholders: of two wordings that fit, the longer is the closer one.
  qsizetype fixed;
};

// Built on the first call and kept for the life of the process; a function-local static is
// initialised once even when several threads call at the same time.
const std::vector<Wording>& Wordings() {
  static const std::vector<Wording> wordings = [] {
    std::vector<Wording> list;
    // A percent sign and a single digit, so "%10" would be read as %1 and a literal 0; the table
    // uses only single digits.
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    for (const char* english : kWordings) {
      const QString text = QString::fromLatin1(english);
      QString expression = QStringLiteral("^");
      qsizetype fixed = 0;
      qsizetype at = 0;
      // Example: for "MFT record %1 ($MFT)" the loop adds the escaped "MFT record " and one group,
      // and the tail after the loop adds the escaped " ($MFT)", giving 11 + 7 = 18 fixed
      // characters.
      for (const QRegularExpressionMatch& m : placeholder.globalMatch(text)) {
        // The text since the previous placeholder is escaped, so characters such as "(", "$" or
        // "." in a wording are matched literally and not as pattern syntax.
        expression += QRegularExpression::escape(text.mid(at, m.capturedStart() - at)) + QStringLiteral("(.+?)");
        fixed += m.capturedStart() - at;
        at = m.capturedEnd();
      }
      // The tail after the last placeholder, or the whole text when there is none; the closing
      // anchor lets a wording fit only a whole text, never a prefix of it.
      expression += QRegularExpression::escape(text.mid(at)) + QStringLiteral("$");
      fixed += text.size() - at;
      list.push_back({english, QRegularExpression(expression), fixed});
    }
    return list;
  }();
  return wordings;
}

// %1 ... of text replaced in one pass, so that a value holding "%2" stays as it is.
QString Fill(const QString& text, const QStringList& values) {
  // Replaces a % only when the next character is a digit from 1 to the number of values: with two
  // values, "%3" and "50%" stay as written.
  QString filled;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // digitValue gives -1 for a non-digit, and a % at the very end has no next character, so both
    // are copied unchanged.
    const qsizetype number = i + 1 < text.size() ? text.at(i + 1).digitValue() : -1;
    if (text.at(i) == QLatin1Char('%') && number >= 1 && number <= values.size()) {
      filled += values.at(number - 1);
      ++i;
    } else {
      filled += text.at(i);
    }
  }
  return filled;
}

// Declared ahead because Value and Wholly call each other: a captured value may be a wording of
// its own.
QString Value(const QString& value);

std::optional<QString> Wholly(const QString& text) {
  const Wording* best = nullptr;
  QRegularExpressionMatch bestMatch;
  for (const Wording& wording : Wordings()) {
    // After a match only wordings with strictly more fixed characters are tried, and a tie keeps
    // the earlier wording. "MFT record 5 ($MFT)" fits "MFT record %1" (11 fixed) with the value "5
    // ($MFT)", but "MFT record %1 ($MFT)" (18 fixed) fits too and wins with the value "5".
    if (best != nullptr && wording.fixed <= best->fixed) continue;
    QRegularExpressionMatch m = wording.pattern.match(text);
    if (!m.hasMatch()) continue;
    best = &wording;
    bestMatch = m;
  }
  if (best == nullptr) return std::nullopt;
  QStringList values;
  // Groups follow the order of the placeholders in the English wording, which runs %1, %2 ..., so
  // group n becomes value n even where a translation moves %n. The recursion through Value ends
  // because every wording has fixed characters, so each group is shorter than the text it came
  // from.
  for (int group = 1; group <= bestMatch.lastCapturedIndex(); ++group) values.append(Value(bestMatch.captured(group)));
  // The context has to stay the one used in kWordings, or translate finds nothing and returns the
  // English wording.
  return Fill(QCoreApplication::translate("EngineText", best->english), values);
}

// The whole text, or each of its parts between "; ".
std::optional<QString> Composed(const QString& text) {
  // The whole text goes first, so a text that fits one wording as a whole is never split at a "; "
  // inside one of its values.
  if (auto whole = Wholly(text)) return whole;
  const QStringList parts = text.split(QStringLiteral("; "));
  // Without "; " the only part is the whole text, which has just failed.
  if (parts.size() < 2) return std::nullopt;
  QStringList translated;
  for (const QString& part : parts) {
    const auto own = Wholly(part);
    // All or nothing: one unknown part makes Composed give up, so it never returns a
    // half-translated mix.
    if (!own) return std::nullopt;
    translated.append(*own);
  }
  return translated.join(QStringLiteral("; "));
}

// A value put into a wording: a system text or a wording of its own is translated, anything else (a
// number, a path) kept.
QString Value(const QString& value) {
  // Checked first: a cause such as the %2 of "cannot create %1: %2" is a strerror text, translated
  // under SaveReason.
  QString system = SystemErrorText(value);
  if (!system.isEmpty()) return system;
  // A number or a path usually fits no wording and then comes back exactly as it was captured.
  return Wholly(value).value_or(value);
}

}  // namespace

// Compares with the strerror text of each listed number, converted from the local 8-bit encoding,
// because the library passes that same text on; a text that differs in any character matches
// nothing and gives an empty string.
QString SystemErrorText(const QString& text) {
  for (const SystemError& error : kSystemErrors) {
    if (text == QString::fromLocal8Bit(std::strerror(error.number)))
      return QCoreApplication::translate("SaveReason", error.english);
  }
  return {};
}

QString EngineText(const QString& text) {
  if (auto composed = Composed(text)) return *composed;
  // An entry's path first: "\DIR\FILE.TXT: the chain loops ...".
  for (qsizetype colon = text.indexOf(QStringLiteral(": ")); colon > 0;
       colon = text.indexOf(QStringLiteral(": "), colon + 2)) {
    // Tries each ": " from the left, so the path is the shortest prefix whose rest translates, and
    // a path that itself holds ": " is reached at a later position; colon > 0 keeps the path from
    // being empty. "\DIR\FILE.TXT: the chain ends after 3 of its 5 clusters (at cluster 9)" keeps
    // "\DIR\FILE.TXT: " and translates the rest.
    if (auto rest = Composed(text.mid(colon + 2))) return text.left(colon + 2) + *rest;
  }
  // Nothing fits: the library's English text is shown.
  return text;
}
