// Built-in functions on files and folders: FILENAME, FILEPATH, FILEEXT,
// FILEEXISTS, FILEDELETE, FILEATTR, FILEDATE, FILESETATTR, FILESETDATE,
// FILERENAME, FILESETEXT, FILECOPY, FILELIST, DIR, GETFOLDER and GETENV.
//
// Names are the Windows-style names of filenames.h, found without regard to
// case. FILECOPY also moves files to and from web servers: "HTTP:" sources come
// through the HTTP hook (builtinservices.h), "FTP:" names through the one FTP
// client of the system (platform/ftpclient.h), whose user and password belong
// to the host they were given for. Failures go to StateCode.
#pragma once

#include <QByteArray>
#include <QString>

void BuiltinFileName(const QString& args, QString& result);
void BuiltinFilePath(const QString& args, QString& result);
void BuiltinFileExt(const QString& args, QString& result);
void BuiltinFileExists(const QString& args, QString& result);
// In syntax-check mode nothing is deleted and the result is "N".
void BuiltinFileDelete(const QString& args, QString& result);
// Attribute bits: 1 read-only, 2 hidden (a name starting with "."), 16 folder,
// 32 archive (every plain file); -1 when there is no such file.
void BuiltinFileAttr(const QString& args, QString& result);
void BuiltinFileDate(const QString& args, QString& result);
// Of the attribute sum only the read-only bit has a place in a Linux file.
void BuiltinFileSetAttr(const QString& args, QString& result);
void BuiltinFileSetDate(const QString& args, QString& result);
void BuiltinFileRename(const QString& args, QString& result);
void BuiltinFileSetExt(const QString& args, QString& result);
void BuiltinFileCopy(const QString& args, QString& result);
// FILELIST(mask, folder[, kinds]): the names go into F(1), F(2)... of the
// current memory file; with none open StateCode 2. Without kinds the normal
// files are listed.
void BuiltinFileList(const QString& args, QString& result);
void BuiltinDir(const QString& args, QString& result);
void BuiltinGetFolder(const QString& args, QString& result);
void BuiltinGetEnv(const QString& args, QString& result);

// Stores data (or the file localName when it is given) under an "FTP:" name;
// the outcome is in StateCode. The document and memory-file saves use it too.
void UploadStream(const QByteArray& data, const QString& url, const QString& localName);
