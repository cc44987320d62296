// System variables: TODAY, DATFILE, ERROR, VERSION and the rest, read-only
// names that programs use to learn the state of the system.
//
// Most values come straight from the run-time state (Rt(), Env()), the clock,
// the screen and the host. The values that belong to subsystems still to come
// (the current document, screen and program files, the error texts, the
// printer, the record and page numbers) are read through SystemState, whose
// defaults give the start values those subsystems begin with; each subsystem
// installs its own state when it lands.
#pragma once

#include <QString>
#include <memory>
#include "runtime/runtime.h"

class SystemState {
 public:
  virtual ~SystemState() = default;
  virtual QString CurrentDocumentFile() const { return {}; }
  virtual QString CurrentProgramFile() const { return {}; }
  virtual QString CurrentScreenFile() const { return {}; }
  virtual QString CurrentFrameSetFile() const { return {}; }
  // The current object reference: object name + "[" + file name + "]".
  virtual QString CurrentObjectReference() const { return {}; }
  virtual QString CurrentWindowName() const;
  virtual QString LastErrorDescription() const { return {}; }
  virtual QString LastErrorDetail() const { return {}; }
  // The program line of the last error (which 0), of error 2 or of error 151.
  virtual QString ErrorCommandLine(int which) const { return {}; }
  virtual QString LastHttpError() const { return {}; }
  virtual int EmailProtocol() const { return 1; }  // 0 MAPI, 1 SMTP, 2 OUTLOOK
  // Name of the selected printer; empty when no printer is installed.
  virtual QString PrinterName() const { return {}; }
  virtual int CurrentRecNo() const { return 0; }
  virtual int CurrentDocPage() const { return 0; }
  virtual int CurrentPrgPage() const { return 0; }
  virtual QString LastKeyPressed() const { return {}; }
  virtual int ErrorLine() const { return 0; }
  virtual QString UserHome() const { return {}; }
  virtual QString VelmoraHome() const { return {}; }
  virtual int ScaleBy() const { return 0; }
  virtual bool DisplayLock() const { return false; }
};

SystemState& SysState();
// Installs the state source; nullptr puts the defaults back.
void SetSystemState(std::unique_ptr<SystemState> state);

// The value of the system variable of that upper-case name; false when the
// name is not a system variable.
bool GetSystemVariable(const QString& upperName, QString& value);
