// Fuzz target for what a serial port brings in: the bytes up to the first NUL
// are port settings as SETPORT takes them (accepted or refused, never a
// crash), the rest what the device sends. A port pointed at a file that holds
// those bytes reads them back whole and in order, and writes them out again.
// Links: velmora_platform
#include <QFile>

#include "fuzzsupport.h"
#include "platform/ports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const QByteArray all = FuzzBytes(data, size);
  const qsizetype cut = all.indexOf('\0');
  const QByteArray settings = cut < 0 ? all : all.left(cut);
  (void)ValidPortSettings(QString::fromLatin1(settings));
  if (cut < 0) return 0;
  const QByteArray sent = all.mid(cut + 1);
  const QString device = FuzzFile(QStringLiteral("COM1.DEV"), sent);
  SetPortDevice(QStringLiteral("COM1"), device);
  {
    PortConnection port;
    FuzzCheck(port.Open(QStringLiteral("com1:"), false), "the port opens for reading");
    QByteArray received;
    // A file gives what it has at once: a slice that brings nothing ends it.
    for (int slice = 0; slice < 64 && received.size() < sent.size() + 1; ++slice) {
      QByteArray chunk;
      FuzzCheck(port.ReadSome(sent.size() + 1 - received.size(), 0, chunk), "a read slice");
      if (chunk.isEmpty()) break;
      received += chunk;
    }
    FuzzCheck(received == sent, "the port reads what the device sent");
  }
  const QString out = FuzzFile(QStringLiteral("COM2.DEV"), QByteArray());
  SetPortDevice(QStringLiteral("COM2"), out);
  {
    PortConnection port;
    FuzzCheck(port.Open(QStringLiteral("COM2"), true), "the port opens for writing");
    qsizetype done = 0;
    for (int slice = 0; slice < 64 && done < sent.size(); ++slice) {
      const qint64 n = port.WriteSome(sent.mid(done), 0);
      FuzzCheck(n >= 0, "a write slice");
      done += qsizetype(n);
    }
  }
  QFile written(out);
  FuzzCheck(written.open(QIODevice::ReadOnly) && written.readAll() == sent, "the port writes what it is given");
  ResetPortMap();
  return 0;
}
