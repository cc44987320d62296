// The drive-root table (see driveroots.h).
#include "runtime/driveroots.h"

#include <QDir>
#include <QFileInfo>

#include "core/errors.h"
#include "runtime/folders.h"
#include "runtime/runtime.h"

namespace {
// Maps a letter to slot 0..25 ignoring case, so 'c' gives 2. Anything else gives -1, which each
// caller rejects.
int SlotOf(QChar letter) {
  const QChar up = letter.toUpper();
  return (up >= u'A' && up <= u'Z') ? up.unicode() - u'A' : -1;
}
}  // namespace

// An unset slot gives an empty string; a set root passes through WithPathDelimiter.
QString DriveRoot(QChar letter) {
  const int slot = SlotOf(letter);
  if (slot < 0) return QString();
  const QString root = Rt().DriveRoots[size_t(slot)];
  return root.isEmpty() ? root : WithPathDelimiter(root);
}

// Backslashes become slashes before cleanPath, so "D:\data\..\x" is cleaned to "D:/x" before the
// delimiter is added. An empty folder clears the slot.
void SetDriveRoot(QChar letter, const QString& folder) {
  const int slot = SlotOf(letter);
  if (slot < 0) return;
  QString root = folder;
  root.replace(u'\\', u'/');
  Rt().DriveRoots[size_t(slot)] = root.isEmpty() ? root : WithPathDelimiter(QDir::cleanPath(root));
}

bool DriveExists(QChar letter) {
  if (SlotOf(letter) < 0) throw EConvertError(QStringLiteral("Invalid drive ID"));
  const QString root = DriveRoot(letter);
  return !root.isEmpty() && QFileInfo(root).isDir();
}

// Finds the longest matching root: with A at /srv/ and B at /srv/b/, the path /srv/b/f gives B.
// The path gets a delimiter first, so /srv/b itself also matches B. With no match the result is a
// null QChar.
QChar DriveOfPath(const QString& path) {
  QChar best;
  qsizetype bestLength = -1;
  const QString p = WithPathDelimiter(path);
  for (int slot = 0; slot < 26; ++slot) {
    const QString root = DriveRoot(QChar(u'A' + slot));
    if (root.isEmpty() || root.size() <= bestLength || !p.startsWith(root)) continue;
    best = QChar(u'A' + slot);
    bestLength = root.size();
  }
  return best;
}

// The working folder is returned only when the longest-prefix match assigns it to this drive;
// otherwise the drive's root is returned.
QString DriveCurrentFolder(QChar letter) {
  const QString root = DriveRoot(letter);
  if (root.isEmpty()) return root;
  const QString cwd = WithPathDelimiter(QDir::currentPath());
  return DriveOfPath(cwd) == letter.toUpper() ? cwd : root;
}

// Collects, in order A..Z, the letters whose roots are existing folders. DriveExists cannot throw
// here because every letter is valid.
void ScanAvailableDrives() {
  QString letters;
  for (QChar c = u'A'; c <= u'Z'; c = QChar(c.unicode() + 1))
    if (DriveExists(c)) letters += c;
  Rt().AvailableDrives = letters;
}
