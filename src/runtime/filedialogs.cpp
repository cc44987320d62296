// The file and folder prompts; see filedialogs.h.
#include "runtime/filedialogs.h"

#include "runtime/folders.h"
#include "runtime/modal.h"
#include "runtime/prompts.h"

namespace {

// Kind is compared with the upper-case extension key. Filter holds description|pattern pairs
// joined by "|", with ";" between several patterns of one entry. Name is used in the default
// prompt title.
struct KindRow {
  const char* Kind;
  const char* Filter;  // %0 = the kind, %1 = the name pattern
  const char* Name;
};

// Searched from the top for an exact key. The "*" row is reached when the name gives an empty key,
// as "" or "X." do.
constexpr KindRow kKinds[] = {
    {"TXT",
     "Velmora Vivede Text|%1.VOT|Rich Text|%1.RTF|HTML Format|%1.HTM|Plain Text|%1.TXT|"
     "Portable Document Format|%1.PDF|All Files|%1.*",
     "Document"},
    {"DAT", "Local Data Files|%1.DB;%1.DBF|All Files|%1.*", "Data File"},
    {"SCR", "Screen Files|%1.SCR", "Screen File"},
    {"MNU", "Menu Files|%1.MNU", "Menu File"},
    {"PRG", "Program Files|%1.PRG", "Program File"},
    {"MEM", "Memory Files|%1.MEM", "Memory File"},
    {"TBR", "ToolBar Files|%1.TBR", "ToolBar Files"},
    {"SFD", "Frame Set Files|%1.SFD", "Frame Set Files"},
    {"PCC", "Printer Control Codes|%1.PCC", "Printer Control Codes"},
    {"CTT", "Character Translation|%1.CTT", "Character Translation"},
    {"PIC", "Bitmap|%1.BMP|Icons|%1.ICO|Meta Files|%1.WMF", "Graphic"},
    {"*", "All Files|%1.*", "File"},
};

const KindRow* FindKind(const QString& key) {
  for (const auto& row : kKinds)
    if (key == QLatin1String(row.Kind)) return &row;
  return nullptr;
}

// A word without a dot is read as a bare extension, so "SCR" becomes ".SCR". Both helpers below
// then see kind "SCR" with an empty name part.
QString WithDot(const QString& name) { return name.contains(u'.') ? name : u'.' + name; }

// The extension after the last dot, upper case, at most 5 characters; "*" without one.
QString KindKey(const QString& name) {
  const QString n = WithDot(name);
  // The text after the last dot, upper-cased and cut to 5 characters. "REPORT" becomes ".REPORT"
  // and gives the key "REPOR"; "a.scr" gives "SCR".
  const QString ext = n.mid(n.lastIndexOf(u'.') + 1).toUpper().left(5);
  return ext.isEmpty() ? QStringLiteral("*") : ext;
}

// The name before the first dot, upper case, with "*" after it unless it starts with one.
QString NamePattern(const QString& name) {
  // "REPORT.DB" gives "REPORT*". A bare kind such as "SCR" has an empty name part, so it gives
  // "*". "*X.TXT" stays "*X" because it already starts with "*".
  QString pattern = WithDot(name).section(u'.', 0, 0).toUpper();
  if (!pattern.startsWith(u'*')) pattern += u'*';
  return pattern;
}

// Substitutes %0 and %1 in one pass, so a "%1" inside the kind stays as written.
QString FormatFilter(const char* format, const QString& key, const QString& pattern) {
  const QString f = QString::fromLatin1(format);
  QString out;
  for (qsizetype i = 0; i < f.size(); ++i) {
    // A "%" that is not followed by 0 or 1 is copied unchanged. Replaced text is never scanned
    // again.
    if (f[i] == u'%' && i + 1 < f.size() && (f[i + 1] == u'0' || f[i + 1] == u'1')) {
      // The fallback format with key "DB" and pattern "REPORT*" gives "DB Files|REPORT*.DB".
      out += f[i + 1] == u'0' ? key : pattern;
      ++i;
    } else {
      out += f[i];
    }
  }
  return out;
}

bool RunFileDialog(TVOFileDialogParams& p, bool save) {
  // The modal state is held for the whole prompt and is released on every return path when the
  // scope ends.
  ModalScope modal;
  // The kind is upper-cased here, so "scr" and "SCR" give the same filter and title.
  const QString kind = p.DefaultExt.toUpper();
  FileDialogRequest r;
  r.Filter = p.Filter.isEmpty() ? FilterForKind(kind) : p.Filter;
  // With no title given, a prompt for kind "SCR" reads "Open Screen File" or "Save Screen File".
  r.Title = !p.Title.isEmpty() ? p.Title
                               : (save ? QStringLiteral("Save ") : QStringLiteral("Open ")) + KindDisplayName(kind);
  // Folder names keep their case: Linux file names are case-sensitive.
  r.InitialDir = !p.InitialDir.isEmpty() && IsFolder(p.InitialDir) ? p.InitialDir : QString();
  r.FileName = p.FileName;
  r.FilterIndex = p.FilterIndex;
  r.DefaultExt = p.DefaultExt;
  // The request object carries the choice back. FileName and FilterIndex are read from it only
  // when a file was chosen.
  const bool chosen = save ? Prompts().SaveFileName(r) : Prompts().OpenFileName(r);
  if (!chosen) {
    // On cancel only FileName is cleared. FilterIndex keeps the caller's value.
    p.FileName.clear();
    return false;
  }
  p.FileName = r.FileName;
  p.FilterIndex = r.FilterIndex;
  return true;
}

}  // namespace

QString FilterForKind(const QString& name) {
  const QString key = KindKey(name);
  const KindRow* row = FindKind(key);
  // A kind not in the table uses the generic format, so "XYZ" gives "XYZ Files|*.XYZ".
  return FormatFilter(row ? row->Filter : "%0 Files|%1.%0", key, NamePattern(name));
}

QString KindDisplayName(const QString& name) {
  const QString key = KindKey(name);
  const KindRow* row = FindKind(key);
  // The key used is the cut one, so a long extension shows its first five letters followed by "
  // File".
  return row ? QString::fromLatin1(row->Name) : key + QStringLiteral(" File");
}

// The owner widget is ignored by both prompts. Every prompt goes through the prompt service.
bool ShowOpenDialog(TVOFileDialogParams& params, QWidget*) { return RunFileDialog(params, false); }

bool ShowSaveDialog(TVOFileDialogParams& params, QWidget*) { return RunFileDialog(params, true); }

bool PickFolder(const QString& prompt, QString& folder, QWidget*, bool newFolderButton) {
  QString chosen = WithoutPathDelimiter(folder);
  // An empty answer counts as a cancel, so the caller's folder is changed only by a real,
  // non-empty choice.
  if (!Prompts().PickFolder(prompt, chosen, newFolderButton) || chosen.isEmpty()) return false;
  folder = chosen;
  return true;
}
