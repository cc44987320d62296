// Serial and parallel ports opened as files, as the port built-ins use them.
//
// Programs name ports the Windows way ("COM1", "LPT1"). The port map is a
// service so that tests can point a name at a pseudo-terminal: by default COMn
// is /dev/ttyS(n-1) and LPTn /dev/lp(n-1); any other name is refused. A port
// that is a terminal device is opened through Qt Serial Port, anything else
// (a printer device) as a plain file. Reads and writes wait in short slices and
// hand each pause to a callback, so the caller keeps its message loop running.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

// The device a port name denotes ("" when the name is no port). The name is
// taken upper-cased with one trailing ":" removed.
QString PortDevicePath(const QString& portName);
// Points a port name at a device (tests); an empty device removes the entry.
void SetPortDevice(const QString& portName, const QString& device);
// Back to the default map.
void ResetPortMap();

// True when settings read as a mode command for a port: "COM1: baud=9600
// parity=N data=8 stop=1", the old "COM1:9600,N,8,1", or the same without the
// port name; each key at most once, each value one the ports accept.
bool ValidPortSettings(const QString& settings);

class PortConnection {
 public:
  PortConnection();
  ~PortConnection();
  PortConnection(const PortConnection&) = delete;
  PortConnection& operator=(const PortConnection&) = delete;

  // Opens the device of the port for writing (or reading); false when there
  // is no such device or it cannot be opened.
  bool Open(const QString& portName, bool forWriting);
  void Close();
  // Writes what it can within sliceMs; the count written, -1 on failure.
  qint64 WriteSome(const QByteArray& data, int sliceMs);
  // Reads up to max bytes that arrive within sliceMs; false on failure.
  bool ReadSome(qint64 max, int sliceMs, QByteArray& out);

 private:
  struct Device;
  std::unique_ptr<Device> device_;
};
