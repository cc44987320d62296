// Start-up: the instance check, the progress line of the splash, and StartUp,
// which finds the project file, makes the working folders and reads the
// configuration (config.h).
//
// A failure that stops the program shows its error box, sets StateCode 99 and
// asks the application to quit; the main window's creation then completes and
// the message loop ends at once.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Whether another instance of the program runs: an advisory lock on a file in
// the per-user folder stands for the named mutex. A second instance is not
// refused; it only shows no splash, and only the last one to end removes what
// the instances share.
class InstanceLock {
 public:
  InstanceLock();
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  // True when no other instance held the lock when this one was made.
  bool FirstInstance() const { return first_; }
  // Let go, then look again: true when no other instance runs now.
  bool ReleaseAndCheckLast();

 private:
  int sharedFd_ = -1;
  bool first_ = true;
};


// The progress line of the splash. The main window installs the display; with
// none, or while the system is closing (StateCode 99), nothing is shown.
void SetStartupStatusDisplay(std::function<void(const QString&)> display);
void ShowStartupStatus(const QString& text);
// The texts shown this run, in order (for diagnostics and tests).
const QStringList& StartupStatusHistory();
void ClearStartupStatusHistory();

// The database engine's set-up before the configuration is read: the engine's
// own tables (SQLite) need none; the SQL connector arrives with its own set-up.
bool PrepareDatabaseEngine();

// Runs the start-up sequence. False when the program must stop (StateCode is
// then 99 and the application has been asked to quit).
bool StartUp();

// Where the working folder of this run lies, and whether StartUp made a private
// one that must be removed at the end.
struct WorkingFolderState {
  bool PrivateFolderCreated = false;
  int FolderLockFd = -1;
};
WorkingFolderState& WorkingFolders();
// Removes the private working folder of this run (its files first); failures are ignored.
void RemoveWorkingFolder();
