// Serial and parallel ports; see ports.h.
#include "platform/ports.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSerialPort>

namespace {

// A single map shared by the whole process and built on first use. It is keyed by the PortKey form
// of a name, and its entries win over the default COM/LPT pattern in PortDevicePath.
QMap<QString, QString>& Overrides() {
  static QMap<QString, QString> map;
  return map;
}

// Normalizes a name so that " com1: " and "COM1" give the same key "COM1". Only one trailing colon
// is dropped, so "COM1::" keeps one and matches no port.
QString PortKey(const QString& name) {
  QString key = name.trimmed().toUpper();
  if (key.endsWith(u':')) key.chop(1);
  return key;
}

}  // namespace

// An override is checked first. Otherwise the number, 1 to 99, counts from zero on the device:
// "com3:" gives key "COM3", n = 2 and "/dev/ttyS2", while "LPT1" gives "/dev/lp0". "COM0",
// "COM100" and "PRN" give "".
QString PortDevicePath(const QString& portName) {
  const QString key = PortKey(portName);
  if (auto it = Overrides().constFind(key); it != Overrides().constEnd()) return *it;
  static const QRegularExpression pattern(QStringLiteral("^(COM|LPT)([1-9][0-9]?)$"));
  const auto m = pattern.match(key);
  if (!m.hasMatch()) return {};
  const int n = m.captured(2).toInt() - 1;
  return m.captured(1) == QLatin1String("COM") ? QStringLiteral("/dev/ttyS%1").arg(n) : QStringLiteral("/dev/lp%1").arg(n);
}

void SetPortDevice(const QString& portName, const QString& device) {
  if (device.isEmpty()) Overrides().remove(PortKey(portName));
  else Overrides().insert(PortKey(portName), device);
}

void ResetPortMap() { Overrides().clear(); }

// An optional leading port name and colon are stripped first, then the rest must be either the old
// comma form or key=value words. The remainder is upper-cased, so "parity=n" counts as "PARITY=N".
// A bare "COM1:" leaves nothing and is false.
bool ValidPortSettings(const QString& settings) {
  QString text = settings.trimmed().toUpper();
  static const QRegularExpression portName(QStringLiteral("^(COM|LPT)[1-9][0-9]?:?\\s*"));
  text.remove(portName);
  if (text.isEmpty()) return false;
  // The speed must come first. Each later comma field may be empty, so "9600,,8" and "96" both
  // pass, but a field after a skipped comma still needs its comma.
  static const QRegularExpression oldForm(
      QStringLiteral("^(110|150|300|600|1200|2400|4800|9600|19200|38400|57600|115200|11|15|30|60|12|24|48|96|19)"
                     "(,[NOEMS]?(,[5678]?(,(1|1\\.5|2)?(,[XP]?)?)?)?)?$"));
  if (oldForm.match(text).hasMatch()) return true;
  static const QRegularExpression pair(QStringLiteral("^([A-Z]+)=(\\S+)$"));
  static const QMap<QString, QRegularExpression> values{
      {QStringLiteral("BAUD"), QRegularExpression(QStringLiteral("^[0-9]{2,6}$"))},
      {QStringLiteral("PARITY"), QRegularExpression(QStringLiteral("^[NOEMS]$"))},
      {QStringLiteral("DATA"), QRegularExpression(QStringLiteral("^[5678]$"))},
      {QStringLiteral("STOP"), QRegularExpression(QStringLiteral("^(1|1\\.5|2)$"))},
      {QStringLiteral("TO"), QRegularExpression(QStringLiteral("^(ON|OFF)$"))},
      {QStringLiteral("XON"), QRegularExpression(QStringLiteral("^(ON|OFF)$"))},
      {QStringLiteral("ODSR"), QRegularExpression(QStringLiteral("^(ON|OFF)$"))},
      {QStringLiteral("OCTS"), QRegularExpression(QStringLiteral("^(ON|OFF)$"))},
      {QStringLiteral("DTR"), QRegularExpression(QStringLiteral("^(ON|OFF|HS)$"))},
      {QStringLiteral("RTS"), QRegularExpression(QStringLiteral("^(ON|OFF|HS|TG)$"))},
      {QStringLiteral("IDSR"), QRegularExpression(QStringLiteral("^(ON|OFF)$"))},
  };
  // Any word that is not KEY=VALUE, names an unknown key, has a value outside its pattern or
  // repeats a key fails the whole string. For example, "BAUD=9600 BAUD=1200" is false.
  QStringList seen;
  for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
    const auto m = pair.match(word);
    if (!m.hasMatch() || seen.contains(m.captured(1))) return false;
    const auto v = values.constFind(m.captured(1));
    if (v == values.constEnd() || !v->match(m.captured(2)).hasMatch()) return false;
    seen << m.captured(1);
  }
  return true;
}

// After a successful Open, only one of Serial or Fd is in use. Queued counts bytes handed to
// QSerialPort whose sending WriteSome has not yet reported.
struct PortConnection::Device {
  std::unique_ptr<QSerialPort> Serial;
  int Fd = -1;  // a device that is no terminal
  qint64 Queued = 0;  // handed to the serial port, not yet sent
};

PortConnection::PortConnection() : device_(std::make_unique<Device>()) {}
PortConnection::~PortConnection() { Close(); }

// Close runs first, so reopening releases the previous device. A short probe tells a terminal from
// a plain device and is closed before the real open. When the probe cannot open, the plain-file
// path is tried and its result returned.
bool PortConnection::Open(const QString& portName, bool forWriting) {
  Close();
  const QString path = PortDevicePath(portName);
  if (path.isEmpty()) return false;
  const QByteArray native = QFile::encodeName(path);
  const int probe = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  const bool terminal = probe >= 0 && ::isatty(probe);
  if (probe >= 0) ::close(probe);
  if (terminal) {
    auto serial = std::make_unique<QSerialPort>();
    serial->setPortName(path);
    if (!serial->open(forWriting ? QIODevice::ReadWrite : QIODevice::ReadOnly)) return false;
    device_->Serial = std::move(serial);
    return true;
  }
  // Opened non-blocking, so WriteSome and ReadSome wait through poll and treat EAGAIN as nothing
  // done yet.
  device_->Fd = ::open(native.constData(), (forWriting ? O_WRONLY : O_RDONLY) | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  return device_->Fd >= 0;
}

// Each branch resets its handle, so a second Close, or the destructor after Close, does nothing.
void PortConnection::Close() {
  if (device_->Serial) {
    device_->Serial->close();
    device_->Serial.reset();
    device_->Queued = 0;
  }
  if (device_->Fd >= 0) {
    ::close(device_->Fd);
    device_->Fd = -1;
  }
}

// Counts bytes that finished leaving since the last call. Take 100 bytes with an empty buffer: all
// 100 are written and Queued = 100. If 40 remain after the wait, it returns 60. On the next call
// the buffer still holds 40, so the data passed is ignored, and it returns 40 once they drain. The
// caller must resend only from the reported count onward.
qint64 PortConnection::WriteSome(const QByteArray& data, int sliceMs) {
  if (QSerialPort* s = device_->Serial.get()) {
    // The port's buffer keeps what it has not sent yet; it is handed data again
    // only once it is empty, and the count is what left it.
    if (s->bytesToWrite() == 0) {
      if (s->write(data) < 0) return -1;
      device_->Queued = data.size();
    }
    s->waitForBytesWritten(sliceMs);
    // A timeout is no failure; the partial count is returned.
    if (s->error() != QSerialPort::NoError && s->error() != QSerialPort::TimeoutError) return -1;
    const qint64 left = s->bytesToWrite();
    const qint64 done = device_->Queued - left;
    device_->Queued = left;
    return done;
  }
  if (device_->Fd < 0) return -1;
  pollfd p{device_->Fd, POLLOUT, 0};
  // Nothing writable within sliceMs gives 0, so the caller waits another slice.
  if (::poll(&p, 1, sliceMs) <= 0) return 0;
  const ssize_t n = ::write(device_->Fd, data.constData(), size_t(data.size()));
  if (n < 0) return (errno == EAGAIN || errno == EINTR) ? 0 : -1;
  return n;
}

// True with an empty out means nothing arrived within the slice; false only on a device error.
bool PortConnection::ReadSome(qint64 max, int sliceMs, QByteArray& out) {
  out.clear();
  if (QSerialPort* s = device_->Serial.get()) {
    if (s->bytesAvailable() == 0 && !s->waitForReadyRead(sliceMs))
      return s->error() == QSerialPort::NoError || s->error() == QSerialPort::TimeoutError;
    out = s->read(max);
    return true;
  }
  if (device_->Fd < 0) return false;
  pollfd p{device_->Fd, POLLIN, 0};
  if (::poll(&p, 1, sliceMs) <= 0) return true;
  // At most 64 KiB is taken per call on the plain-file path, whatever max asks.
  QByteArray buffer(int(std::min<qint64>(max, 65536)), Qt::Uninitialized);
  const ssize_t n = ::read(device_->Fd, buffer.data(), size_t(buffer.size()));
  if (n < 0) return errno == EAGAIN || errno == EINTR;
  buffer.truncate(int(n));
  out = buffer;
  return true;
}
