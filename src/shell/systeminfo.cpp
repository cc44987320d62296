// The system-information memory file; see systeminfo.h.
//
// On Linux the Windows version fields keep their names and forms: the platform
// is not one of the three Windows platforms, so "Win_Type" and "Win_Build" are
// "Unknown", the version numbers are the kernel's and "Win_Info" the system's
// product name. There is no "System.INI", so "VO_is_Shell" is skipped as on a
// failed read.
#include "shell/systeminfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSysInfo>
#include <memory>
#include <sys/statvfs.h>

#include "core/clock.h"
#include "core/convert.h"
#include "core/datetime.h"
#include "core/errors.h"
#include "database/datafiles.h"
#include "interpreter/interpstate.h"
#include "memfiles/memeditor.h"
#include "platform/database/table.h"
#include "runtime/driveroots.h"
#include "runtime/filenames.h"
#include "runtime/fileresolve.h"
#include "runtime/folders.h"
#include "runtime/mainwindow.h"
#include "runtime/openfiles.h"
#include "runtime/runtime.h"
#include "runtime/windowlists.h"

namespace {

// The open memory-file window of that file, or a new hidden one; nullptr with
// ErrorCode 37 when the file's folder does not exist.
TSysMemEditor* InfoMemoryWindow(const QString& memFile) {
  // An editor that is not closing matches when its full file name or its bare file name equals
  // memFile, so a bare "INFOSYS.MEM" finds that file open from any folder.
  const NamedList<QWidget>& open = Windows().OpenMemoryFileList;
  for (int i = 0; i < open.Count(); ++i)
    if (auto* editor = qobject_cast<TSysMemEditor*>(open[i].Object.data()))
      if (!editor->Closing && (SameFileName(editor->FileName, memFile) ||
                               SameFileName(ExtractFileName(editor->FileName), memFile)))
        return editor;
  QString name = memFile;
  // A name with no folder goes into the default memory folder, and the folder of the full path
  // must exist as a directory.
  if (ExtractFilePath(name).isEmpty()) name = WithPathDelimiter(Rt().DefMemDir) + name;
  name = FullPathName(name);
  const QString folder = ExtractFilePath(name);
  if (folder.isEmpty() || !QFileInfo(LocalFileName(folder)).isDir()) {
    Rt().ErrorCode = ErrBadDirectoryName;
    return nullptr;
  }
  // The new window leaves the current memory file, file and window as they were.
  RunTimeState& rt = Rt();
  TSysMemEditor* before = CurrentMemoryEditor();
  const QString currentFile = rt.CurrentFileName;
  QPointer<QWidget> currentWindow = Windows().CurrentWindow;
  TSysMemEditor* editor = CreateMemoryEditor();
  editor->NewOne(name);
  // SetMemVars on the editor that was current before NewOne makes it the current memory file
  // again.
  if (before) before->SetMemVars();
  rt.CurrentFileName = currentFile;
  Windows().CurrentWindow = currentWindow;
  if (currentWindow) BringWindowForward(currentWindow);
  return editor;
}

// The file system's own figures (statvfs): they hold inside a container or a
// changed root too, where the mount table may not list the folder.
void DiskFigures(TSysMemEditor& mem, const QString& path, const QString& suffix) {
  // If statvfs fails, neither variable is set for that path.
  struct statvfs s {};
  if (::statvfs(QFile::encodeName(path).constData(), &s) != 0) return;  // a drive that fails is skipped
  // Block counts are in fragment units, with f_bsize when f_frsize is 0: 1000 available 4096-byte
  // blocks give Free_Disk_Space "4096000"; the suffix is empty for the current folder and "_D" for
  // drive D.
  const qint64 unit = qint64(s.f_frsize ? s.f_frsize : s.f_bsize);
  mem.MakeVar(QStringLiteral("Free_Disk_Space") + suffix, QString::number(qint64(s.f_bavail) * unit));
  mem.MakeVar(QStringLiteral("Disk_Capacity") + suffix, QString::number(qint64(s.f_blocks) * unit));
}

QString YesNo(bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); }

// The table's figures, fields and indexes; false when it cannot be read.
bool TableFacts(TSysMemEditor& mem, const QString& resolved) {
  QString alias, tableName;
  SplitDataFileName(resolved, alias, tableName);
  // A table already open as a data file is used as it is; otherwise a read-only, non-exclusive
  // table is opened here and freed by the unique_ptr on every return.
  TTable* table = qobject_cast<TTable*>(GetDataFileTable(alias, tableName));
  std::unique_ptr<TTable> own;
  try {
    if (!table) {
      own = std::make_unique<TTable>();
      own->DatabaseName = alias;
      own->TableName = tableName;
      own->Exclusive = false;
      own->ReadOnly = true;
      own->Open();
      table = own.get();
    }
    table->UpdateIndexDefs();
    mem.MakeVar(QStringLiteral("Record_Count"), QString::number(table->RecordCount()));
    const TFieldDefs& fields = table->FieldDefs;
    mem.MakeVar(QStringLiteral("Field_Count"), QString::number(fields.Count()));
    for (int i = 0; i < fields.Count(); ++i) {
      // Fields are numbered from 1: the third field gives F3, F3_Type, F3_Size and F3_Required
      // ("Y" or "N").
      const QString f = QStringLiteral("F%1").arg(i + 1);
      mem.MakeVar(f, fields[i].Name);
      mem.MakeVar(f + QStringLiteral("_Type"), FieldTypeName(int(fields[i].DataType)));
      mem.MakeVar(f + QStringLiteral("_Size"), QString::number(fields[i].Size));
      mem.MakeVar(f + QStringLiteral("_Required"), YesNo(fields[i].Required));
    }
    int secondary = 0;
    // The primary flag is tested first, then a name starting "DEF_" in any case, else the index is
    // a numbered secondary from 1; a second primary or "DEF_" index overwrites the first one's
    // variables.
    for (const TIndexDef& index : table->IndexDefs) {
      if (index.Options & ixPrimary) {
        mem.MakeVar(QStringLiteral("Primary_Index_Name"), index.Name);
        mem.MakeVar(QStringLiteral("Primary_Index_Fields"), index.Fields);
      } else if (index.Name.startsWith(QLatin1String("DEF_"), Qt::CaseInsensitive)) {
        mem.MakeVar(QStringLiteral("Default_Index_Name"), index.Name);
        mem.MakeVar(QStringLiteral("Default_Index_Fields"), index.Fields);
      } else {
        const QString s = QStringLiteral("Secondary_Index_%1_").arg(++secondary);
        mem.MakeVar(s + QStringLiteral("Name"), index.Name);
        mem.MakeVar(s + QStringLiteral("Fields"), index.Fields);
      }
    }
  } catch (const Exception&) {
    // Variables set before the exception stay in the memory file.
    return false;
  }
  return true;
}

void ShowInfoMemoryWindow(TSysMemEditor* editor) {
  // While the display is locked or a program runs, the window is filled but stays hidden.
  if (Interp().Cmd.DisplayLock || Rt().ProgramRunning) return;
  QWidget* frame = WindowFrame(editor);
  // A minimised MDI sub-window is restored before it is shown.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(frame))
    if (sub->isMinimized()) sub->showNormal();
  frame->show();
  editor->show();
  BringWindowForward(editor);
}

}  // namespace

QString FieldTypeName(int type) {
  // Only the low 7 bits count: 129 masks to 1, "Alpha"; 0 and 18 to 127 give "Unknown Data Type".
  switch (type & 0x7F) {
    case 1: return QStringLiteral("Alpha");
    case 2:
    case 3: return QStringLiteral("Integer");
    case 4: return QStringLiteral("Word");
    case 5:
    case 17: return QStringLiteral("Boolean");
    case 6: return QStringLiteral("Float");
    case 7: return QStringLiteral("Currency");
    case 8: return QStringLiteral("BCD");
    case 9: return QStringLiteral("Date");
    case 10: return QStringLiteral("Time");
    case 11: return QStringLiteral("DateTime");
    case 12: return QStringLiteral("Byte");
    case 13: return QStringLiteral("Variable Bytes");
    case 14: return QStringLiteral("Auto-Inc");
    case 15: return QStringLiteral("Blob");
    case 16: return QStringLiteral("Memo");
    default: return QStringLiteral("Unknown Data Type");
  }
}

void WriteSystemInfo(const QString& fileName, const QString& memFile) {
  RunTimeState& rt = Rt();
  QString resolved, kind;
  if (!fileName.isEmpty()) {
    // Both failures return before any variable is written or any memory window is made.
    ResolveFileName(fileName, resolved, kind);
    if (resolved.isEmpty()) {
      rt.ErrorCode = ErrFileNotFound;
      return;
    }
    if (kind == u"FAILED") {
      rt.ErrorCode = ErrPermissionDenied;
      return;
    }
  }
  // The extension is always replaced, so "STATS.TXT" becomes "STATS.MEM".
  const QString mem = ChangeFileExt(memFile.isEmpty() ? QStringLiteral("INFOSYS.MEM") : memFile, QStringLiteral(".MEM"));
  TSysMemEditor* editor = InfoMemoryWindow(mem);
  if (!editor) return;
  TSysMemEditor& m = *editor;

  // One reading of the clock feeds all six date and time variables, so they agree with each other.
  const double now = NowDays();
  m.MakeVar(QStringLiteral("AscTime"), FormatDateTime(QStringLiteral("ddd mmm dd yyyy tt"), now));
  m.MakeVar(QStringLiteral("Time"), FormatDateTime(QStringLiteral("tt"), now));
  m.MakeVar(QStringLiteral("Day"), FormatDateTime(QStringLiteral("dddd"), now));
  m.MakeVar(QStringLiteral("DayNum"), FormatDateTime(QStringLiteral("dd"), now));
  m.MakeVar(QStringLiteral("Month"), FormatDateTime(QStringLiteral("mmmm"), now));
  m.MakeVar(QStringLiteral("Year"), FormatDateTime(QStringLiteral("yyyy"), now));

  // Kernel "6.5.0-14" gives Win_Major_Ver "6" and Win_Minor_Ver "05"; a non-numeric first part
  // gives "Unknown" and an empty Win_Info, and a version with no dot gives a minor of "Unknown".
  const QStringList kernel = QSysInfo::kernelVersion().split(u'.');
  bool majorOk = false, minorOk = false;
  const int major = kernel.value(0).toInt(&majorOk);
  const int minor = kernel.size() > 1 ? kernel[1].toInt(&minorOk) : 0;
  m.MakeVar(QStringLiteral("Win_Type"), QStringLiteral("Unknown"));
  m.MakeVar(QStringLiteral("Win_Major_Ver"), majorOk ? QString::number(major) : QStringLiteral("Unknown"));
  m.MakeVar(QStringLiteral("Win_Minor_Ver"),
            minorOk ? QStringLiteral("%1").arg(minor, 2, 10, QLatin1Char('0')) : QStringLiteral("Unknown"));
  m.MakeVar(QStringLiteral("Win_Build"), QStringLiteral("Unknown"));
  m.MakeVar(QStringLiteral("Win_Info"), majorOk ? QSysInfo::prettyProductName() : QString());

  const QString current = QDir::currentPath();
  const QChar drive = DriveOfPath(current);
  // With no drive letter for the path, its first two characters are used, so "/home/x" gives "/h".
  m.MakeVar(QStringLiteral("Default_Drive"), drive.isNull() ? current.left(2) : QString(drive) + u':');
  m.MakeVar(QStringLiteral("Current_Path"), current);
  DiskFigures(m, current, QString());
  for (QChar letter : rt.AvailableDrives) {
    // Drives listed in DriveLok, in either case, are skipped, as are drives with no root.
    if (rt.DriveLok.contains(letter, Qt::CaseInsensitive)) continue;
    const QString root = DriveRoot(letter);
    if (!root.isEmpty()) DiskFigures(m, root, QStringLiteral("_") + letter);
  }
  m.MakeVar(QStringLiteral("INI_File"), rt.ProjectIniFile);

  // With no file named, only the machine facts are written and ErrorCode is left untouched.
  if (fileName.isEmpty()) {
    ShowInfoMemoryWindow(editor);
    return;
  }
  m.MakeVar(QStringLiteral("File"), resolved);
  m.MakeVar(QStringLiteral("File_Type"), kind);
  bool ok = true;
  // A name starting "//" is not opened, so it gets no size, date or time, and ok stays true.
  if (!resolved.startsWith(QLatin1String("//"))) {
    QFile file(LocalFileName(resolved));
    if (file.open(QIODevice::ReadOnly)) {
      m.MakeVar(QStringLiteral("File_Size"), QString::number(file.size()));
      const QDateTime modified = QFileInfo(file).lastModified();
      // An invalid modification time counts as a failure, though File_Size is already written.
      ok = modified.isValid();
      if (ok) {
        const double stamp = DaysFromDateTime(modified);
        m.MakeVar(QStringLiteral("File_Date"), FormatDateTime(QStringLiteral("ddddd"), stamp));
        m.MakeVar(QStringLiteral("File_Time"), FormatDateTime(QStringLiteral("tt"), stamp));
      }
    } else {
      ok = false;
    }
  }
  // Table facts are read only for a "DAT" file that opened with a valid time.
  if (ok && kind == u"DAT") ok = TableFacts(m, resolved);
  // On failure the window is still shown, holding every variable set so far.
  if (!ok) rt.ErrorCode = ErrPermissionDenied;
  ShowInfoMemoryWindow(editor);
}
