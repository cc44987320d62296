// TAsciiPrinter: the text-mode printer component of the main window.
//
// The options and the configuration write its published properties; the
// left offset is range-checked here. Sending to a port, the code and
// translation table files and their editors belong to the text-mode printer and
// its port map, which are not in yet: until then they raise (or, for the
// editors, answer "not accepted" with ErrorCode 998), so no output is ever
// reported as sent.
#pragma once

#include <QByteArrayList>
#include <QObject>
#include <QStringList>

enum TPrinterType { ptHPPCL, ptEpson, ptIBM, ptDiablo, ptPlain, ptUser1, ptUser2 };
enum TPrinterPort { poCurrent, poLPT1, poLPT2, poCOM1, poCOM2, poCOM3, poCOM4, poDisk };
enum TPrinterPitch { pi10cpi, pi12cpi, pi15cpi };

constexpr int MaxLeftOffset = 3800;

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
  explicit TAsciiPrinter(QObject* owner = nullptr) : QObject(owner) {}

  int PrinterType = ptHPPCL;
  int Port = poCurrent;
  bool UseSpooler = false;
  int Pitch = pi10cpi;
  bool SendLineFeed = false;
  QStringList TransIn;      // one character each
  QByteArrayList TransOut;  // its replacement bytes
  int RetryAttempts = 1;
  int RetryDelay = 0;

  int GetLeftOffset() const { return leftOffset_; }
  // Raises EPrinterError "Invalid Offset! Value must be positive" below 0 and
  // "Invalid Offset! Maximum 3800" above 3800.
  void SetLeftOffset(int n);
  int GetLineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(int n) { lineSpacing_ = quint8(n); }  // one byte

  void SendString(const QByteArray& s);
  bool EditControlCodes();
  bool EditTranslationTable();
  void LoadControlCodes(const QString& fileName);
  void SaveControlCodes(const QString& fileName);
  void LoadTranslationTable(const QString& fileName);
  void SaveTranslationTable(const QString& fileName);

 private:
  int leftOffset_ = 0;
  quint8 lineSpacing_ = 1;
};
