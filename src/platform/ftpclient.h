// The system's FTP client: one synchronous client over libcurl (the message
// loop keeps turning while a transfer waits), with the
// settings a transfer is made from (host, port, user, password, remote folder
// and file, local file) kept between transfers as the callers expect.
//
// A user name and password belong to the host they were given for: pointing
// the client at another host forgets them, so they are never sent to a server
// they were not meant for.
#pragma once

#include <QByteArray>
#include <QString>

class FtpClient {
 public:
  QString HostName, Port, UserName, PassWord, HostDirName, HostFileName, LocalFileName;
  QString ErrorText;  // the reason of the last failed transfer
  // Seconds to wait for the server to answer a connection.
  long ConnectTimeoutSeconds = 30;

  // Points the client at host; the user and password stay only when it is the
  // host they were given for (names compare without regard to case).
  void SetHost(const QString& host);

  // Fetches HostDirName + HostFileName into data. False with ErrorText on failure.
  bool Receive(QByteArray& data);
  // Stores data, or the file LocalFileName when it is set, under HostDirName +
  // HostFileName. False with ErrorText on failure.
  bool Send(const QByteArray& data);

 private:
  QString Url() const;
  bool Transfer(bool upload, QByteArray& data);
};

FtpClient& FtpClientMain();
// A fresh client (the system's reset).
void ResetFtpClient();
