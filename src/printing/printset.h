// TPrintSet: the main window's Windows-printer settings component (SysPrintSet).
//
// It keeps the device mode of the current printer: orientation, paper size,
// paper source, print quality and copies. A setter writes the field, marks it
// as set and hands the settings to the page printer (QPrinter); a getter reads
// the field. The device mode comes from the printer backend; with no printer to
// load it from, LoadDeviceMode and every setter raise EPrinterError "Error
// retrieving DeviceMode".
#pragma once

#include <QObject>
#include <QPoint>
#include <memory>

class QPrinter;

// Windows paper codes (DMPAPER) and orientations of the device mode.
constexpr int DMORIENT_PORTRAIT = 1;
constexpr int DMORIENT_LANDSCAPE = 2;

struct DeviceMode {
  enum Field { dmOrientation = 1, dmPaperSize = 2, dmDefaultSource = 4, dmPrintQuality = 8, dmCopies = 16 };
  int Fields = 0;  // the fields marked as set
  int Orientation = DMORIENT_PORTRAIT;
  int PaperSize = 0;
  int DefaultSource = 0;
  int PrintQuality = 0;
  int Copies = 1;
};

class TPrintSet : public QObject {
  Q_OBJECT
 public:
  explicit TPrintSet(QObject* owner = nullptr);
  ~TPrintSet() override;

  void SetOrientation(int orientation);
  int GetOrientation() const { return mode_.Orientation; }
  void SetPaperSize(int code);
  int GetPaperSize() const { return mode_.PaperSize; }
  void SetDefaultSource(int bin);
  int GetDefaultSource() const { return mode_.DefaultSource; }
  void SetPrintQuality(int quality);
  int GetPrintQuality() const { return mode_.PrintQuality; }
  void SetCopies(int copies);
  int GetCopies() const { return mode_.Copies; }
  const DeviceMode& Mode() const { return mode_; }
  bool HasDeviceMode() const { return loaded_; }

  // Loads the current printer's device mode again; raises EPrinterError "Error
  // retrieving DeviceMode" when there is no printer to load it from.
  void LoadDeviceMode(bool quiet);
  // The print set-up item: re-selects the current printer and reloads quietly.
  void RefreshPrinter();
  QPrinter* Printer() const { return printer_.get(); }

 private:
  void Require() const;
  void HandToDriver();
  DeviceMode mode_;
  bool loaded_ = false;
  std::unique_ptr<QPrinter> printer_;
};

// The default printer's unprintable edge (left, top) in twips; 0,0 without a
// printer, since then nothing limits the margins.
QPoint UnprintableOffsetTwips();
