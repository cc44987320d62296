// What every control of the set carries for its events: the handler the shell
// or the screen assigns for each standard event, and the program and label
// each event runs. The control classes publish the texts as properties under
// these names, so screen files and SETPROPERTY reach them.
#pragma once

#include <QString>
#include <functional>

class QObject;

struct VOControlEvents {
  std::function<void(QObject* sender)> OnClick, OnDblClick, OnEnter, OnExit, OnChange;
  std::function<void(QObject* sender, int& key, int shift)> OnKeyUp;
  std::function<void(QObject* sender, bool& allowChange)> OnChanging;
};

struct VOEventPrograms {
  QString OnClickProg, OnClickLabel;
  QString OnDblClickProg, OnDblClickLabel;
  QString OnEnterProg, OnEnterLabel;
  QString OnExitProg, OnExitLabel;
  QString OnKeyProg, OnKeyLabel;
};

// The tab set and page control: the programs around a change of tab and the
// answer their before-change event gives.
struct VOTabEventPrograms {
  QString OnAfterChangeProg, OnAfterChangeLabel;
  QString OnBeforeChangeProg, OnBeforeChangeLabel;
  bool AllowChange = true;
};
