// The table tools: the table-format designer, the sort dialog, the error-log
// viewer and the update-SQL component of data selects.
//
// The designer's layouts and the sorter come with the database issue; until
// then their operations set ErrorCode (2 for a table file that does not exist,
// else 998 "Operation not supported") and show nothing. A new designer window
// already takes its "NONAME" name and caption. The error-log viewer shows the
// last section of a log the transfer or the syntax check appended to.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "platform/database/updateobject.h"

// The tool bar a new designer links to; set before the designer is made.
extern QPointer<QWidget> FormatDesignerToolbar;

class TSysDBFormat : public QWidget {
  Q_OBJECT
 public:
  explicit TSysDBFormat(QWidget* owner = nullptr);
  QString FileName;
  QPointer<QWidget> Toolbar;

  // Loads a table's layout; an empty name starts a new table named "NONAME"
  // and the first free number with ".DB" in the data folder.
  void SysDBFormat(const QString& fileName);
  void SysDBFormatSave();
  void SysDBFormatSaveAs();
  void DBFormatPrint();
  void Search(const QString& text, const QString& replacement);
};

class TSysDBSortForm : public QWidget {
  Q_OBJECT
 public:
  explicit TSysDBSortForm(QWidget* owner = nullptr) : QWidget(owner) {}
  void SysDBSortPrompt();
  // An empty target sorts in place.
  void SysDBSort(const QString& source, const QString& target, const QString& keys);
};

// Shows the last section of a log of the document folder in the dialog
// "Errors"; a log that does not exist shows nothing. An empty LogFileName is
// "VO_ERROR.LOG".
class TErrorLogDisplay : public QObject {
  Q_OBJECT
 public:
  explicit TErrorLogDisplay(QObject* owner = nullptr) : QObject(owner) {}
  QString LogFileName = QStringLiteral("VO_ERROR.LOG");
  void Execute();
};

// The lines a log's viewer keeps: every non-empty line of "=" alone is
// counted, and at the third one the lines so far go and the count starts again
// at 1, so what is left is the last section from its first "=" line.
QStringList LastLogSection(const QStringList& lines);
// The lines of a log file's bytes (Windows-1252, CR LF or LF).
QStringList LogFileLines(const QByteArray& bytes);

// The data selects' update object: the engine's multi-statement one, under the
// class name stored screens and selects use.
class TMultiUpdateSQL : public TUpdateSQL {
  Q_OBJECT
  Q_PROPERTY(QStringList ModifySQL READ ModifySQL WRITE SetModifySQL)
  Q_PROPERTY(QStringList InsertSQL READ InsertSQL WRITE SetInsertSQL)
  Q_PROPERTY(QStringList DeleteSQL READ DeleteSQL WRITE SetDeleteSQL)
  Q_PROPERTY(QString Terminator READ Terminator WRITE SetTerminator)
  Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE SetDatabaseName)
  Q_PROPERTY(QString SessionName READ SessionName WRITE SetSessionName)
  Q_PROPERTY(QString TableName MEMBER TableName)
  Q_PROPERTY(QString KeyFields MEMBER KeyFields)
  Q_PROPERTY(bool KeepDBConnection MEMBER KeepDBConnection)
 public:
  explicit TMultiUpdateSQL(QObject* owner = nullptr) : TUpdateSQL(owner) {}
};
