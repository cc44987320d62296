// The file browser of the command window: TFileList (the files of one or more
// folders that match a mask, with detail columns and sorting),
// TNewDirectoryListBox (the path down to a folder and its sub-folders) and
// TNewDriveComboBox (the drive table's drives and the mounted volumes).
//
// There are no drive letters on Linux: a "drive" is a root of the drive table
// (C: is the file-system root) or a mounted volume. Attributes are read the
// way a Linux user sees them: read-only means not writable, hidden means a
// name that starts with "."; archive, system and temporary never apply, and a
// file's short name is its long name.
#pragma once

#include <QComboBox>
#include <QDateTime>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QTreeWidget>
#include <functional>
#include <vector>

class QLabel;
class QSocketNotifier;

// ---- Masks, attributes, times: pure helpers ----

// Fills List with the masks of Text (";" or "," between them), trimmed, in lower
// case unless CaseSensitive, completed with wildcards when asked, sorted. An
// empty Text gives the one mask "*".
void ParseMaskList(const QString& text, QStringList& list, bool addWildcards, bool caseSensitive);
// "*" matches every name, "*.*" every name with a dot; a mask without wildcards
// matches the equal name (Exact) or any name holding it. Otherwise "?" takes one
// character and "*" any run, trying every place a literal can stand.
bool MatchMask(const QString& name, const QString& mask, bool exact);
bool MatchesMaskList(const QString& name, const QStringList& list, bool exact, bool caseSensitive);
// Adds the folders of Text (";" between them) to List, each ending in "/",
// sorted, without duplicates.
void ParseFolderList(QStringList& list, const QString& text);

// Attribute bits of an entry, as the attribute letters and filters name them.
enum FileAttribute : unsigned {
  faReadOnly = 0x1,
  faHidden = 0x2,
  faSystem = 0x4,
  faDirectory = 0x10,
  faArchive = 0x20,
  faTemporary = 0x100,
};
// "D" folder, "A" archive, "R" read-only, "S" system, "H" hidden, "T" temporary.
QString AttributeLetters(unsigned attributes);

enum TFileType { ftArchive, ftReadonly, ftSystem, ftHidden, ftTemporary, ftAll };
using TFileTypes = unsigned;  // bits 1 << TFileType
constexpr TFileTypes FileTypeBit(TFileType t) { return 1u << t; }
bool FileTypeAccepted(unsigned attributes, TFileTypes types);

// A file time as the list shows it: the short date, two blanks, the short time
// (no seconds), in the project's format settings, in local time.
QString FileTimeText(const QDateTime& time);
// Reads a date and an optional time back from such a text (the short date
// format's order and separators, month names, AM/PM; two-digit years and the
// result kept in 1981..2080). False when the text is no date.
bool DateTimeFromText(const QString& text, double& dateTime);
// A size in bytes right-aligned in ten characters ("%10d"), 64-bit.
QString FileSizeText(qint64 size);

enum TFileInfo { fiName, fiSize, fiType, fiModified, fiCreated, fiLastAccess, fiAttributes, fiDosName, fiDosExt, fiPath, fiAll };
using TFileInfos = unsigned;  // bits 1 << TFileInfo
constexpr TFileInfos FileInfoBit(TFileInfo i) { return 1u << i; }

// One entry of a file list: its caption, the texts of its detail columns in
// column order (the first is the size, empty for a folder) and its folder.
struct FileListRow {
  QString Caption;
  QStringList Sub;
  QString Folder;
  qint64 Size = 0;
};

// ---- The file list ----

class TFileListView : public QTreeWidget {
  Q_OBJECT
 public:
  explicit TFileListView(QWidget* parent = nullptr);
  // Files dropped from outside arrive through OnFileDrop (local paths, drop point).
  void SetAcceptFiles(bool accept);
  bool AcceptFiles() const { return acceptFiles_; }
  std::function<void(const QStringList& files, int x, int y)> OnFileDrop;
  // The item count and an item by row, as a list has them.
  int count() const { return topLevelItemCount(); }
  QTreeWidgetItem* item(int row) const { return topLevelItem(row); }

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  bool acceptFiles_ = false;
};

class TFileList : public TFileListView {
  Q_OBJECT
 public:
  enum ViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
  explicit TFileList(QWidget* parent = nullptr);

  // The masks joined by ";" (sorted, lower case, wildcards completed).
  QString Mask() const { return masks_.join(u';'); }
  const QStringList& MaskList() const { return masks_; }
  void SetMask(const QString& mask);
  // The folders joined by ";" (sorted, each ending in "/").
  QString GetDirectory() const { return folders_.join(u';'); }
  void SetDirectory(const QString& folders);
  TFileTypes FileTypes() const { return fileTypes_; }
  void SetFileTypes(TFileTypes types);
  bool DisplayDirectory() const { return displayDirectory_; }
  void SetDisplayDirectory(bool on);
  bool DisplayParentDir() const { return displayParentDir_; }
  void SetDisplayParentDir(bool on);
  TFileInfos ViewColumns() const { return viewColumns_; }
  void SetViewColumns(TFileInfos columns);
  TFileInfo SortColumn() const { return sortColumn_; }
  void SetSortColumn(TFileInfo column);
  bool Descending() const;
  void SetViewStyle(ViewStyle style);
  ViewStyle GetViewStyle() const { return style_; }
  // Called for every entry that gets its columns (the item, its folder).
  std::function<void(QTreeWidgetItem* item, const QString& folder)> OnFileAdd;

  // Full path of the selected file, empty when none.
  QString SelectedFileName() const;
  // Lists all folders again. A folder that cannot be read adds nothing.
  void Refresh();
  bool CanEditInPlace() const { return false; }  // renaming in place is refused
  // The column a header position shows (fiAll past the last column).
  TFileInfo ColumnAt(int position) const;

 private:
  void BuildColumns();
  void ListFolder(const QString& folder, std::vector<FileListRow>& rows) const;
  void ShowRows();
  void SortRows();
  void HeaderClicked(int section);
  bool Shown(TFileInfo column) const;

  QStringList masks_{QStringLiteral("*.*")};
  QStringList folders_;
  TFileTypes fileTypes_ = FileTypeBit(ftArchive) | FileTypeBit(ftReadonly);
  bool displayDirectory_ = true;
  bool displayParentDir_ = true;
  TFileInfos viewColumns_ = FileInfoBit(fiName) | FileInfoBit(fiSize) | FileInfoBit(fiType) | FileInfoBit(fiModified);
  TFileInfo sortColumn_ = fiName;
  ViewStyle style_ = vsReport;
  std::vector<FileListRow> rows_;
};

// ---- Folders ----

class TNewDriveComboBox;

class TNewDirectoryListBox : public QListWidget {
  Q_OBJECT
 public:
  // The kind of an entry: a sub-folder, a folder on the way down, the current one.
  enum ItemKind { ikSubFolder = 0, ikOnTheWay = 1, ikCurrent = 2 };
  explicit TNewDirectoryListBox(QWidget* parent = nullptr);
  // The current folder, without a trailing "/" (but "/" itself); at creation the
  // process's current folder.
  QString Directory;
  QPointer<QLabel> DirLabel;
  std::function<void(TNewDirectoryListBox*)> OnChange;
  // When set, a single click opens a folder (the command window does so) and a
  // double click adds nothing.
  bool OpensOnClick = false;

  // Moves to a folder typed as text: absolute, relative to Directory, "[folder]"
  // on the current drive, or a file's path (its folder). The process's current
  // folder follows. A folder that does not exist gives ErrorCode 2, one that
  // cannot be read 30; the list then stays as it was. True when it moved.
  bool SetDirectory(const QString& path);
  // Moves to the current folder of a drive of the drive table.
  bool DriveChange(QChar letter);
  // Makes the folder of the selected item the current one.
  void OpenCurrent();
  void UpdateList();
  void BuildList();
  QString GetItemPath(int index) const;
  // The root the list stands on (a drive root or "/"), with a trailing "/".
  QString RootOf(const QString& folder) const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  friend class TNewDriveComboBox;
  void Change();
  QPointer<TNewDriveComboBox> driveLink_;
  bool changingDrive_ = false;
};

class TNewDriveComboBox : public QComboBox {
  Q_OBJECT
 public:
  enum TTextCase { tcLowerCase, tcUpperCase };
  explicit TNewDriveComboBox(QWidget* parent = nullptr);
  ~TNewDriveComboBox() override;

  // Each drive of the drive table ("c: label"), then each mounted volume that is
  // no drive's root, then the home folder. Item data is the root with "/".
  void BuildList();
  void SetDirList(TNewDirectoryListBox* list);
  TNewDirectoryListBox* DirList() const { return dirList_; }
  TTextCase TextCase = tcLowerCase;
  // Rebuild when a volume is mounted or unmounted.
  bool AutoRefresh = true;
  QChar Drive() const { return drive_; }
  // Selects a drive of the drive table and moves the linked folder list to it.
  // A drive that is not there gives ErrorCode 2 and keeps the drive shown.
  bool SetDrive(QChar letter);
  // Selects the entry whose root holds the folder (the longest root), without
  // moving the folder list.
  void ShowFolderDrive(const QString& folder);
  std::function<void()> OnChange;

 private:
  void Picked(int index);
  int EntryOfFolder(const QString& folder) const;
  int shown_ = -1;
  void MountsChanged();
  QPointer<TNewDirectoryListBox> dirList_;
  QChar drive_;
  int mountsFd_ = -1;
  QSocketNotifier* mountWatch_ = nullptr;
};
