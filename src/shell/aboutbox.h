// TAboutBox: the about box, which also serves as the start-up splash (its OK
// button hidden and a TWait named "WaitDisplay" on it for the progress line).
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class TWait;

// The values of this build; the system variables of the version give the same.
inline const QString ServiceReleaseLetter = QStringLiteral("D");
constexpr int BuildNumber = 142;
inline const QString BuildDate = QStringLiteral("10 December 2018");

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* owner = nullptr);

  QLabel* Version = nullptr;    // the product line
  QLabel* BuildLine = nullptr;  // service release, build number and date
  QPushButton* Button1 = nullptr;

  // The splash: OK hidden, the progress line placed, shown without being modal.
  TWait* MakeSplash();
};
