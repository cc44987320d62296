// TAsciiPrinter: the text-mode printer component of the main window.
//
// The options and the configuration write its published properties; the left
// offset is range-checked here, and the control-code (.PCC) and translation
// (.CTT) files are read and written. Sending to a port and the two editors
// belong to the text-mode printer's output side and its port map, which are not
// in yet: SendString raises EInOutError "Failed to open port" and the editors
// answer "not accepted" with ErrorCode 998, so no output is ever reported as
// sent.
#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QStringList>
#include <array>

#include "core/errors.h"

class EAsciiPrintError : public EPrinterError { public: using EPrinterError::EPrinterError; };

enum TPrinterType { ptHPPCL, ptEpson, ptIBM, ptDiablo, ptPlain, ptUser1, ptUser2 };
enum TIOPortName { poLPT1, poLPT2, poCOM1, poCOM2, poCOM3, poCOM4, poCurrent, poDisk };
enum TPitch { cpi10, cpi12, cpi15 };

constexpr int MaxLeftOffset = 3800;
constexpr int PrinterTypeCount = 7;
constexpr int ControlCodeCount = 13;
constexpr int MaxControlCodeBytes = 20;
// The control codes in their file order.
enum TControlCode {
  ccBoldOn, ccBoldOff, ccItalicOn, ccItalicOff, ccUnderOn, ccUnderOff, ccSuperOn, ccSuperOff,
  ccSubOn, ccSubOff, ccSet10cpi, ccSet12cpi, ccSet15cpi
};
using ControlCodeTable = std::array<std::array<QByteArray, ControlCodeCount>, PrinterTypeCount>;
// The built-in codes of HP PCL, Epson and IBM; the other types have none.
ControlCodeTable DefaultControlCodes();

class TAsciiPrinter : public QObject {
  Q_OBJECT
  Q_PROPERTY(int PrinterType MEMBER PrinterType)
  Q_PROPERTY(int Port MEMBER Port)
  Q_PROPERTY(bool UseSpooler MEMBER UseSpooler)
  Q_PROPERTY(int LeftOffset READ GetLeftOffset WRITE SetLeftOffset)
  Q_PROPERTY(int Pitch MEMBER Pitch)
  Q_PROPERTY(bool SendLineFeed MEMBER SendLineFeed)
  Q_PROPERTY(int LineSpacing READ GetLineSpacing WRITE SetLineSpacing)
  Q_PROPERTY(QStringList TransIn MEMBER TransIn)
  Q_PROPERTY(QByteArrayList TransOut MEMBER TransOut)
  Q_PROPERTY(int RetryAttempts MEMBER RetryAttempts)
  Q_PROPERTY(int RetryDelay MEMBER RetryDelay)

 public:
  explicit TAsciiPrinter(QObject* owner = nullptr) : QObject(owner), ControlCodes(DefaultControlCodes()) {}

  int PrinterType = ptHPPCL;
  int Port = poLPT1;
  bool UseSpooler = false;
  int Pitch = cpi10;
  bool SendLineFeed = true;
  QStringList TransIn;      // one character each
  QByteArrayList TransOut;  // its replacement bytes
  int RetryAttempts = 3;
  int RetryDelay = 2;       // units of 0.00001 day
  ControlCodeTable ControlCodes;

  int GetLeftOffset() const { return leftOffset_; }
  // Raises EAsciiPrintError "Invalid Offset! Value must be positive" below 0
  // and "Invalid Offset! Maximum 3800" above 3800.
  void SetLeftOffset(int n);
  int GetLineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(int n) { lineSpacing_ = quint8(n); }  // one byte

  void SendString(const QByteArray& s);
  bool EditControlCodes();
  bool EditTranslationTable();
  // A name without extension gets ".PCC" / ".CTT", one without folder is taken
  // in the program folder. Loading raises EInOutError "File Not Found: " + name,
  // "Permission Denied" or "Invalid File Format"; saving "Permission Denied" or
  // "Disk Full". A failed save keeps the old file.
  void LoadControlCodes(const QString& fileName);
  void SaveControlCodes(const QString& fileName);
  void LoadTranslationTable(const QString& fileName);
  void SaveTranslationTable(const QString& fileName);

 private:
  int leftOffset_ = 0;
  quint8 lineSpacing_ = 1;
};
