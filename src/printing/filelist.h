// The file browser of the command window: TFileList (the files of one or more
// folders that match a mask), TNewDirectoryListBox (the folders) and
// TNewDriveComboBox (the drives).
//
// The lists work on the file system now. Drives come from the table of drive
// roots, which is not in yet: SetDrive sets ErrorCode 998 and changes nothing.
#pragma once

#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <functional>

class TNewDirectoryListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TNewDirectoryListBox(QWidget* parent = nullptr) : QListWidget(parent) {}
  QString Directory;
  std::function<void(TNewDirectoryListBox*)> OnChange;
  // Makes the folder of the selected item the list's folder.
  void OpenCurrent();
  // Lists the sub-folders of Directory ("..", then the others by name) and signals a change.
  void UpdateList();
};

class TFileList : public QListWidget {
  Q_OBJECT
 public:
  enum ViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
  explicit TFileList(QWidget* parent = nullptr) : QListWidget(parent) {}

  // A mask list such as "*.prx;*.txt" (";" or "," between patterns, blanks ignored).
  void SetMask(const QString& mask);
  QStringList Mask() const { return patterns_; }
  // Folders separated by ";".
  void SetDirectory(const QString& folders);
  QString GetDirectory() const { return folders_.join(u';'); }
  void SetViewStyle(ViewStyle style);
  ViewStyle GetViewStyle() const { return style_; }
  // Full path of the selected file, empty when none.
  QString SelectedFileName() const;
  void Refresh();
  bool CanEditInPlace() const { return false; }  // renaming in place is refused

 private:
  QStringList patterns_{QStringLiteral("*")};
  QStringList folders_;
  ViewStyle style_ = vsList;
};

class TNewDriveComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TNewDriveComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}
  QPointer<TNewDirectoryListBox> DirList;
  void SetDrive(QChar letter);
};
