// The FTP client; see ftpclient.h.
#include "platform/ftpclient.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <memory>

namespace {

// Held through a unique_ptr, made on the first call, so ResetFtpClient can put a fresh client in
// its place.
std::unique_ptr<FtpClient>& Instance() {
  static std::unique_ptr<FtpClient> client = std::make_unique<FtpClient>();
  return client;
}

// Data is the bytes being uploaded; Position counts those already handed to libcurl.
struct UploadSource {
  const QByteArray* Data;
  qsizetype Position = 0;
};

// Returning the full size*count tells libcurl every byte was taken; all of them are appended to
// the QByteArray.
size_t WriteToArray(char* ptr, size_t size, size_t count, void* userdata) {
  auto* out = static_cast<QByteArray*>(userdata);
  out->append(ptr, qsizetype(size * count));
  return size * count;
}

// Hands out at most what remains, so 10 bytes read through a 4-byte buffer go as 4, 4, 2 and then
// 0, which ends the upload.
size_t ReadFromArray(char* buffer, size_t size, size_t count, void* userdata) {
  auto* src = static_cast<UploadSource*>(userdata);
  const qsizetype n = std::min<qsizetype>(qsizetype(size * count), src->Data->size() - src->Position);
  memcpy(buffer, src->Data->constData() + src->Position, size_t(n));
  src->Position += n;
  return size_t(n);
}

// libcurl's global setup runs once, on the first transfer, through a function-local static.
void EnsureCurlGlobal() {
  static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)done;
}

}  // namespace

FtpClient& FtpClientMain() { return *Instance(); }
void ResetFtpClient() { Instance() = std::make_unique<FtpClient>(); }

// The user, password and port stay only when the new host equals the old one ignoring case, as
// "HOST" after "host"; any other host clears them.
void FtpClient::SetHost(const QString& host) {
  if (host.compare(HostName, Qt::CaseInsensitive) != 0) {
    UserName.clear();
    PassWord.clear();
    Port.clear();
  }
  HostName = host;
}

// The port joins the URL only when it parses as a positive number; the folder gets a leading "/"
// and the file name is added straight after it, so "pub/" and "a.txt" give the path "/pub/a.txt".
QString FtpClient::Url() const {
  QUrl url;
  url.setScheme(QStringLiteral("ftp"));
  url.setHost(HostName);
  bool ok = false;
  const int port = Port.toInt(&ok);
  if (ok && port > 0) url.setPort(port);
  QString dir = HostDirName;
  if (!dir.startsWith(u'/')) dir.prepend(u'/');
  url.setPath(dir + HostFileName);
  return url.toString(QUrl::FullyEncoded);
}

// Cleared first because the write callback only appends.
bool FtpClient::Receive(QByteArray& data) {
  data.clear();
  return Transfer(false, data);
}

// Transfer takes a non-const array, so the caller's data is copied; a set LocalFileName is read
// whole and sent instead of data.
bool FtpClient::Send(const QByteArray& data) {
  if (LocalFileName.isEmpty()) {
    QByteArray copy = data;
    return Transfer(true, copy);
  }
  QFile file(LocalFileName);
  if (!file.open(QIODevice::ReadOnly)) {
    ErrorText = QStringLiteral("Cannot read %1").arg(LocalFileName);
    return false;
  }
  QByteArray bytes = file.readAll();
  return Transfer(true, bytes);
}

bool FtpClient::Transfer(bool upload, QByteArray& data) {
  EnsureCurlGlobal();
  ErrorText.clear();
  std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    ErrorText = QStringLiteral("The FTP client could not start");
    return false;
  }
  CURL* c = curl.get();
  const QByteArray url = Url().toUtf8();
  // The credentials go as options, never inside the address, so nothing has to
  // be escaped and nothing of them is logged with the address.
  const QByteArray user = UserName.toUtf8(), password = PassWord.toUtf8();
  char errorBuffer[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
  curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  UploadSource source{&data};
  if (upload) {
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadFromArray);
    curl_easy_setopt(c, CURLOPT_READDATA, &source);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(data.size()));
  } else {
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteToArray);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &data);
  }
  // The transfer runs in steps with the message loop turning in between, so
  // the windows stay alive while a slow server answers.
  std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(curl_multi_init(), curl_multi_cleanup);
  if (!multi || curl_multi_add_handle(multi.get(), c) != CURLM_OK) {
    ErrorText = QStringLiteral("The FTP client could not start");
    return false;
  }
  int running = 1;
  CURLcode rc = CURLE_OK;
  while (running > 0) {
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      // A failing multi step is recorded as a failed start so that, unless a done message replaces
      // it, it leaves through the error branch below.
      rc = CURLE_FAILED_INIT;
      break;
    }
    if (running > 0) {
      curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr);
      if (QCoreApplication::instance()) QCoreApplication::processEvents();
    }
  }
  // The transfer's own result comes from its done message; curl_multi_perform succeeding says only
  // that the multi handle worked.
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued))
    if (msg->msg == CURLMSG_DONE) rc = msg->data.result;
  curl_multi_remove_handle(multi.get(), c);
  if (rc != CURLE_OK) {
    // libcurl's detailed message when it wrote one into the buffer, else the generic text for the
    // code.
    ErrorText = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
    return false;
  }
  return true;
}
