// Event routing of the screen window: the loaded controls' events go to the
// window's handlers, each handler takes its event's program pair from the
// control and RunVOCode runs it: a label of a program in a nested run loop, a
// "VOSCRIPT:" command line, or a file to open. At most five actions of one
// window nest; clicks, double-clicks and key-ups wait for no action at all.
//
// Tab sets and page controls ask their BeforeChange pair before a change
// stands: Qt has already moved when it reports the change, so the old page is
// put back while the pair runs and the new one taken again only when the
// control's AllowChange is still set. The data source of a query of the
// screen (Tag 2) runs its state-change pair, and its query's calculation runs
// the calculated fields' commands and the calculation pair, through the
// window. Grids report the row and column moves
// they start. After an enter or exit action, a click that the action
// took away from a button or box is given again once the action's messages
// have run.
//
// A memo with the focus has the quick-formatting window's second tool bar;
// leaving it gives the tool bar up and hides that window.
//
// A hyperlink in a read-only memo runs its stamp like a pair, but a stamp
// that came out of a table, or out of a screen fetched from the web, is data,
// not the project's code: a command line or protected program it names runs
// only when the user agrees, and never silently.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>

#include "controls/controls.h"
#include "controls/tabguard.h"
#include "core/statuscodes.h"
#include "interpreter/errorreport.h"
#include "interpreter/executor.h"
#include "interpreter/interpstate.h"
#include "interpreter/programtext.h"
#include "interpreter/runloop.h"
#include "language/evalstate.h"
#include "language/evaluator.h"
#include "runtime/errorcodes.h"
#include "runtime/filenames.h"
#include "runtime/mainwindow.h"
#include "runtime/messagebox.h"
#include "runtime/messagehooks.h"
#include "runtime/modal.h"
#include "runtime/prompts.h"
#include "runtime/runtime.h"
#include "runtime/sitetrust.h"
#include "runtime/webfetch.h"
#include "runtime/windowlists.h"
#include "platform/componentclasses.h"
#include "platform/database/query.h"
#include "platform/database/updateobject.h"
#include "screens/browseform.h"
#include "screens/screendata.h"
#include "wordproc/wptoolbardlg.h"

namespace {

bool IsScriptLine(const QString& program) { return program.startsWith(QLatin1String("VOSCRIPT:"), Qt::CaseInsensitive); }
bool Empty(const VOEventPair& p) { return p.Prog.isEmpty() && p.Label.isEmpty(); }

template <typename... T>
bool IsOneOf(const QObject* o) {
  return (... || (qobject_cast<const T*>(o) != nullptr));
}

bool Clickable(const QObject* o) {
  return IsOneOf<TVOCheckBox, TVORadioButton, TVODBCheckBox, TVODBRadioGroup, TVOButton, TVONewButton, TVOPlainButton,
                 TVODBListBox, TVODBComboBox, TVOComboBox, TVODBLookupCombo, TVODBLookupList, TVOTabSet, TVOLabel,
                 TVODBLabel, TVOPanel, TVOScrollPanel, TVOListBox, TVOImage>(o);
}
bool DoubleClickable(const QObject* o) {
  return IsOneOf<TVODBEdit, TVOEdit, TVOImage, TVODBImage, TVOTreeView, TVODBGrid>(o);
}
bool HasEnterExit(const QObject* o) {
  return IsOneOf<TVOEdit, TVODBEdit, TVOImage, TVODBImage, TVOTreeView, TVOMemo, TVODBMemo, TVODBGrid, TVODBComboBox,
                 TVODBListBox, TVODBLookupCombo, TVODBLookupList, TVOComboBox, TVOListBox>(o);
}
bool HasKeys(const QObject* o) {
  return IsOneOf<TVODBEdit, TVOEdit, TVOMemo, TVOListBox, TVODBMemo, TVODBImage, TVOTreeView, TVOComboBox, TVODBGrid>(o);
}

// The control an event of a widget belongs to: the widget itself, or the
// scroll area whose viewport it is.
QObject* ControlOf(QObject* watched) {
  if (auto* w = qobject_cast<QWidget*>(watched); w && w->parentWidget())
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget()); area && area->viewport() == w) return area;
  return watched;
}

void ReportActionError() {
  RunTimeState& rt = Rt();
  if (rt.ErrorCode == 0) rt.ErrorCode = rt.StateCode;
  ErrorInfo().ErrorLine = -1;
  ModalScope modal;
  ReportError(rt.ErrorCode, ErrorText(rt.ErrorCode), ObjectActionContext);
}

void CloseIfShuttingDown() {
  const RunTimeState& rt = Rt();
  if (rt.ErrorCode != ErrShuttingDown && rt.StateCode != ErrShuttingDown) return;
  BeginModal();
  if (QMainWindow* main = MainWindow()) QMetaObject::invokeMethod(main, "close", Qt::QueuedConnection);
}

bool DriveLocked(const QString& folder) {
  if (folder.size() < 2 || folder[1] != u':') return false;
  return Interp().Kept.DriveLok.contains(folder[0].toUpper(), Qt::CaseInsensitive);
}

// The folder a screen's relative names start from: its file's, or for a
// screen from the web, its address up to the last "/".
QString ScreenBase(const QString& screenFile) {
  if (UrlKind(screenFile) != 0) return screenFile.left(int(screenFile.lastIndexOf(u'/')) + 1);
  return ExtractFilePath(screenFile);
}

constexpr int QueryObjectTag = 2;

bool IsQuery(const QObject* dataSet) { return qobject_cast<const TQuery*>(dataSet) || qobject_cast<const TVOQuery*>(dataSet); }

// A query object's query computes its calculated fields through the window
// when one of them has a command.
void BindQueryCalculation(TSysDBBrowseForm* form, TScreenSorcerer* source) {
  TDataSet* ds = source->DataSet();
  if (!ds || !IsQuery(ds) || !source->HasCalcCommands()) return;
  QPointer<TSysDBBrowseForm> self(form);
  ds->AutoCalcFields = true;
  ds->OnCalcFields = [self](TDataSet* d) {
    if (self) self->OnCalcFields(d);
  };
}

// The data source of a query of the screen: its state changes and its
// query's calculations run the window's handlers, also for a query it is
// given later.
void BindQueryObjectEvents(TSysDBBrowseForm* form, TScreenSorcerer* source) {
  QObject* query = source->DataSet() ? static_cast<QObject*>(source->DataSet()) : source->StreamDataSet();
  if (!IsQuery(query)) return;
  QPointer<TSysDBBrowseForm> self(form);
  QPointer<TScreenSorcerer> guard(source);
  source->OnStateChange = [self, guard](TDataSource*) {
    if (self && guard) self->OnStateChanged(guard);
  };
  source->DataSetChanged = [self](TScreenSorcerer* s) {
    if (self) BindQueryCalculation(self, s);
  };
  BindQueryCalculation(form, source);
}

}  // namespace

// ---- Binding ----

void TSysDBBrowseForm::SetUpEventHandlers() {
  for (QObject* c : Components()) {
    auto* w = qobject_cast<QWidget*>(c);
    if (!w) continue;
    if (Clickable(c) || DoubleClickable(c) || HasEnterExit(c) || HasKeys(c)) {
      w->installEventFilter(this);
      if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) area->viewport()->installEventFilter(this);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && Clickable(c)) {
      QPointer<TSysDBBrowseForm> self(this);
      connect(button, &QAbstractButton::clicked, this, [self, button] {
        if (self) self->ComponentClick(button);
      });
    }
    if (qobject_cast<TVONewButton*>(c) ||
        (IsOneOf<TVOLabel, TVODBLabel>(c) && !EventPairOf(c, QStringLiteral("Click")).Prog.isEmpty()))
      w->setCursor(Qt::PointingHandCursor);
    if (IsOneOf<TVOMemo, TVODBMemo>(c)) {
      auto* memo = static_cast<TWPCustomRichText*>(w);
      QPointer<TSysDBBrowseForm> self(this);
      memo->OneClickHyperlink = memo->GetReadOnly();
      memo->HyperLinkCursor = Qt::PointingHandCursor;
      memo->HyperLinkCursorSet = true;
      memo->HyperLinkEvent = [self](TWPCustomRtfEdit* m, const QString& text, const QString& stamp, int) {
        if (self) self->MemoHyperLink(m, stamp, text);
      };
    }
    if (auto* grid = qobject_cast<TVODBGrid*>(c)) BindGridEvents(grid), SetUpGrid(grid);
    if (auto* tree = qobject_cast<TVOTreeView*>(c)) {
      QPointer<TSysDBBrowseForm> self(this);
      connect(tree, &QTreeWidget::currentItemChanged, this, [self, tree] {
        if (self) self->TVComponentOnChange(tree);
      });
    }
    if (auto* tabs = qobject_cast<TVOTabSet32*>(c)) BindTabChanges(tabs);
    if (auto* pages = qobject_cast<TVOPageControl*>(c)) BindTabChanges(pages);
    if (auto* book = qobject_cast<TVONoteBook*>(c)) {
      QPointer<TSysDBBrowseForm> self(this);
      connect(book, &QStackedWidget::currentChanged, this, [self, book] {
        if (self) self->ComponentOnChange(book);
      });
    }
    if (auto* combo = qobject_cast<TVOComboBox*>(c); combo && combo->count() > 0) combo->setCurrentIndex(0);
  }
  for (QObject* c : Components())
    if (auto* source = qobject_cast<TScreenSorcerer*>(c); source && source->Tag == QueryObjectTag)
      BindQueryObjectEvents(this, source);
  SetMenuEvents();
}

// A change of tab is first put back, the BeforeChange pair asked, and taken
// again only when allowed; then the AfterChange pair runs.
template <typename Tabs>
void TSysDBBrowseForm::BindTabChanges(Tabs* tabs) {
  GuardTabChanges(
      this, tabs,
      [this](QWidget* w) {
        bool allow = true;
        ComponentOnChanging(w, allow);
        return allow;
      },
      [this](QWidget* w) { ComponentOnChange(w); });
}

// Row and column moves the grid starts run the grid's pairs; bound once.
void TSysDBBrowseForm::BindGridEvents(QObject* control) {
  auto* grid = qobject_cast<TVODBGrid*>(control);
  if (!grid || grid->property("VelmoraBoundTo").value<QObject*>() == this) return;
  grid->setProperty("VelmoraBoundTo", QVariant::fromValue<QObject*>(this));
  QPointer<TSysDBBrowseForm> self(this);
  auto bind = [&](void (TVODBGrid::*signal)(TVODBGrid*), const char* event) {
    const QString name = QString::fromLatin1(event);
    connect(grid, signal, this, [self, name](TVODBGrid* g) {
      if (self && g) self->GridEvent(g, name);
    });
  };
  bind(&TVODBGrid::RowExitEvent, "RowExit");
  bind(&TVODBGrid::RowEnterEvent, "RowEnter");
  bind(&TVODBGrid::ColExitEvent, "ColExit");
  bind(&TVODBGrid::ColEnterEvent, "ColEnter");
}

void TSysDBBrowseForm::SetMenuEvents() {
  if (!UserMenu) return;
  for (TVOMenuItem* item : UserMenu->findChildren<TVOMenuItem*>()) {
    QPointer<TSysDBBrowseForm> self(this);
    item->OnClick = [self](TVOMenuItem* clicked) {
      if (self) self->ComponentClick(clicked);
    };
  }
}

// ---- Handlers ----

namespace {
bool Blocked(const TSysDBBrowseForm* w) {
  const bool locked = Rt().ProgramRunning && Interp().Kept.MouseLock && w->NestedEdits == 0;
  return locked || w->ActionsRunning >= 1;
}
}  // namespace

void TSysDBBrowseForm::ComponentClick(QObject* sender) {
  MouseDownOnControl = false;
  if (Blocked(this)) return;
  if (auto* item = qobject_cast<TVOMenuItem*>(sender)) {
    if (TVODBGrid::OfCommandItem(item)) return RunVOCode(item->OnClickProg, item->OnClickLabel);
    if (item->Tag < 0 || item->Tag > 2) return;
    ++UserMenuActions;
    RunVOCode(item->OnClickProg, item->OnClickLabel);
    if (UserMenuActions > 0) --UserMenuActions;
    return;
  }
  const VOEventPair pair = EventPairOf(sender, QStringLiteral("Click"));
  if (!Empty(pair)) RunVOCode(pair.Prog, pair.Label);
}

void TSysDBBrowseForm::ComponentDblClick(QObject* sender) {
  if (Blocked(this)) return;
  const VOEventPair pair = EventPairOf(sender, QStringLiteral("DblClick"));
  if (Empty(pair)) return;
  BeginModal();
  RunVOCode(pair.Prog, pair.Label);
}

void TSysDBBrowseForm::ComponentEnter(QObject* sender) {
  KeyPending = false;
  UpdateCurrentObject(sender);
  if (!HasEnterExit(sender)) return;
  // A memo with the focus drives the quick-formatting tool bar.
  if (IsOneOf<TVOMemo, TVODBMemo>(sender))
    if (TWPToolbarDlg* tools = TWPToolbarDlg::Instance(); tools && tools->WPToolBar2)
      static_cast<TWPCustomRichText*>(sender)->SetWPToolBar(tools->WPToolBar2);
  const VOEventPair pair = EventPairOf(sender, QStringLiteral("Enter"));
  if (Empty(pair)) return;
  QPointer<TSysDBBrowseForm> self(this);
  RunVOCode(pair.Prog, pair.Label);
  if (!self) return;
  EnterActionRan = true;
  PostFormKeyDown();
}

void TSysDBBrowseForm::ComponentExit(QObject* sender) {
  auto* w = qobject_cast<QWidget*>(sender);
  if (w && (!w->isEnabled() || !w->isVisibleTo(this))) return;
  if (!HasEnterExit(sender)) return;
  if (IsOneOf<TVOMemo, TVODBMemo>(sender)) {
    auto* memo = static_cast<TWPCustomRichText*>(sender);
    TWPToolbarDlg* tools = TWPToolbarDlg::Instance();
    if (tools && tools->WPToolBar2 && memo->GetWPToolBar() == tools->WPToolBar2) memo->SetWPToolBar(nullptr);
    if (tools) tools->hide();
  }
  const VOEventPair pair = EventPairOf(sender, QStringLiteral("Exit"));
  if (Empty(pair)) return;
  QPointer<TSysDBBrowseForm> self(this);
  RunVOCode(pair.Prog, pair.Label);
  if (!self) return;
  ExitActionRan = true;
  PostFormKeyDown();
}

void TSysDBBrowseForm::PostFormKeyDown() {
  QPointer<TSysDBBrowseForm> self(this);
  QMetaObject::invokeMethod(
      this, [self] { if (self) self->FormKeyDown(); }, Qt::QueuedConnection);
}

// The deferred end of an enter or exit action. Qt delivers the press that
// moved the focus after the action, so a button may stand pressed, waiting
// for a release the action swallowed: it gets one. A control whose press the
// action took whole gets a full click again.
void TSysDBBrowseForm::FormKeyDown() {
  if (!EnterActionRan && !ExitActionRan) return;
  EnterActionRan = ExitActionRan = false;
  QWidget* active = focusWidget();
  if (!active || !isAncestorOf(active)) return;
  QPointer<QWidget> target(active);
  auto post = [&](QEvent::Type type) {
    // Where the user pressed: a button clicks only where it can be hit.
    const QPointF at = target->rect().contains(MouseDownAt.toPoint()) ? MouseDownAt : QRectF(target->rect()).center();
    QCoreApplication::postEvent(target, new QMouseEvent(type, at, target->mapToGlobal(at), Qt::LeftButton,
                                                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                                                        Qt::NoModifier));
  };
  auto* button = qobject_cast<QAbstractButton*>(active);
  if (button && button->isDown()) {
    post(QEvent::MouseButtonRelease);
  } else if (MouseDownOnControl && IsOneOf<TVOCheckBox, TVORadioButton, TVODBCheckBox, TVODBRadioGroup, TVOButton,
                                            TVOPlainButton, TVODBGrid>(active)) {
    post(QEvent::MouseButtonPress);
    post(QEvent::MouseButtonRelease);
  }
  MouseDownOnControl = false;
}

void TSysDBBrowseForm::GridEvent(QObject* grid, const QString& event) {
  const VOEventPair pair = EventPairOf(grid, event);
  if (!Empty(pair)) RunVOCode(pair.Prog, pair.Label);
}

void TSysDBBrowseForm::TVComponentOnChange(QObject* sender) {
  const VOEventPair pair = EventPairOf(sender, QStringLiteral("Change"));
  if (!Empty(pair)) RunVOCode(pair.Prog, pair.Label);
}

void TSysDBBrowseForm::ComponentOnChange(QObject* sender) {
  const VOEventPair pair =
      EventPairOf(sender, qobject_cast<TVONoteBook*>(sender) ? QStringLiteral("PageChanged") : QStringLiteral("AfterChange"));
  if (!Empty(pair)) RunVOCode(pair.Prog, pair.Label);
}

void TSysDBBrowseForm::ComponentOnChanging(QObject* sender, bool& allowChange) {
  QPointer<QObject> guard(sender);
  const VOEventPair pair = EventPairOf(sender, QStringLiteral("BeforeChange"));
  if (!Empty(pair)) RunVOCode(pair.Prog, pair.Label);
  if (!guard) {
    allowChange = false;
    return;
  }
  if (auto* tabs = qobject_cast<TVOTabSet32*>(guard.data())) allowChange = tabs->AllowChange;
  if (auto* pages = qobject_cast<TVOPageControl*>(guard.data())) allowChange = pages->AllowChange;
}

// ---- Query objects' data events ----

void TSysDBBrowseForm::OnStateChanged(TDataSorcerer* source) {
  if (Closing || !source) return;
  if (!source->OnStateChangedProg.isEmpty() || !source->OnStateChangedLabel.isEmpty())
    RunVOCode(source->OnStateChangedProg, source->OnStateChangedLabel);
}

void TSysDBBrowseForm::OnCalcFields(TDataSet* dataSet) {
  if (Closing || !dataSet) return;
  // "SQLQuery" + X computes for the data source "SQLSorcerer" + X (or its
  // relinked name, X + "a").
  const QString object = dataSet->objectName().mid(8);
  QObject* owner = dataSet->parent() ? dataSet->parent() : this;
  auto* source = qobject_cast<TDataSorcerer*>(FindComponent(owner, QStringLiteral("SQLSorcerer") + object));
  if (!source) source = qobject_cast<TDataSorcerer*>(FindComponent(owner, QStringLiteral("SQLSorcerer") + object + u'a'));
  if (!source) return;
  QPointer<TSysDBBrowseForm> self(this);
  QPointer<TDataSorcerer> guard(source);
  RunTimeState& rt = Rt();
  const std::vector<TVOCalcField> fields = source->VOCalcFields;
  for (const TVOCalcField& c : fields) {
    if (c.Kind != ckCalc || c.CalcFieldCommand.isEmpty()) continue;
    rt.ErrorCode = rt.StateCode = 0;
    RunVOCode(QStringLiteral("VOSCRIPT:") + c.CalcFieldCommand, QString());
    if (!self || !guard) break;
  }
  rt.ErrorCode = rt.StateCode = 0;
  if (self && guard && (!guard->OnCalcFieldsProg.isEmpty() || !guard->OnCalcFieldsLabel.isEmpty()))
    RunVOCode(guard->OnCalcFieldsProg, guard->OnCalcFieldsLabel);
  rt.ErrorCode = rt.StateCode = 0;
}

void TSysDBBrowseForm::UpdateCurrentObject(QObject* control) {
  Rt().CurrentQueryObject =
      control && !control->objectName().isEmpty() ? control->objectName() + u'[' + FileName : QString();
}

QString TSysDBBrowseForm::KeyTextOf(int virtualKey, Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  const RunTimeState& rt = Rt();
  const int i = int(rt.KeyCodes.indexOf(QStringLiteral("%1").arg(virtualKey, 4, 10, QLatin1Char('0'))));
  QString text = i >= 0 && i < rt.KeyNames.size() ? rt.KeyNames[i]
                                                  : QStringLiteral("X%1").arg(virtualKey, 3, 10, QLatin1Char('0'));
  QStringList held;
  if (modifiers & Qt::AltModifier) held << QStringLiteral("ALT+");
  if (modifiers & Qt::ControlModifier) held << QStringLiteral("CTRL+");
  if (modifiers & Qt::ShiftModifier) held << QStringLiteral("SHIFT+");
  if (buttons & Qt::LeftButton) held << QStringLiteral("LB+");
  if (buttons & Qt::RightButton) held << QStringLiteral("RB+");
  if (buttons & Qt::MiddleButton) held << QStringLiteral("MB+");
  return held.size() == 1 ? held.first() + text : text;
}

bool TSysDBBrowseForm::eventFilter(QObject* watched, QEvent* event) {
  QObject* control = ControlOf(watched);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      MouseDownOnControl = true;
      MouseDownAt = static_cast<QMouseEvent*>(event)->position();
      if (qobject_cast<TVODBGrid*>(control)) BindGridEvents(control);
      break;
    case QEvent::MouseButtonRelease:
      // Buttons report their clicks themselves.
      if (Clickable(control) && !qobject_cast<QAbstractButton*>(control) &&
          static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        ComponentClick(control);
      break;
    case QEvent::MouseButtonDblClick:
      if (DoubleClickable(control)) ComponentDblClick(control);
      break;
    case QEvent::FocusIn:
      if (qobject_cast<TVODBGrid*>(control)) BindGridEvents(control);
      if (watched == control) ComponentEnter(control);
      break;
    case QEvent::FocusOut:
      if (watched == control) ComponentExit(control);
      break;
    case QEvent::KeyPress: {
      if (!HasKeys(control) || watched != control) break;
      auto* k = static_cast<QKeyEvent*>(event);
      const int code = VirtualKeyCode(k->key(), k->modifiers() & Qt::KeypadModifier);
      if (code == 16 || code == 17 || code == 18) break;
      KeyPending = true;
      KeyText = KeyTextOf(code, k->modifiers(), QGuiApplication::mouseButtons());
      const VOEventPair key = EventPairOf(control, QStringLiteral("Key"));
      const bool edit = IsOneOf<TVODBEdit, TVOEdit>(control);
      if (edit && key.Prog.isEmpty() && (code == 13 || code == 38 || code == 40)) {
        focusNextPrevChild(code != 38);
        return true;
      }
      if (qobject_cast<TVODBGrid*>(control) && !key.Prog.isEmpty() && !key.Label.isEmpty() && (code == 38 || code == 40))
        return true;
      // Enter types nothing but in grids and memos.
      if (code == 13 && !IsOneOf<TVODBGrid, TVOMemo, TVODBMemo>(control)) return true;
      break;
    }
    case QEvent::KeyRelease: {
      if (!HasKeys(control) || watched != control || !KeyPending) break;
      KeyPending = false;
      if (Blocked(this)) break;
      MessageHooks().LastKeyPressed = KeyText;
      const VOEventPair key = EventPairOf(control, QStringLiteral("Key"));
      if (!Empty(key)) RunVOCode(key.Prog, key.Label);
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Hyperlinks in memos ----

namespace {

// "Edit Hyperlink": the link's text and its target; OK puts them in place of
// the link followed.
void EditHyperlink(TWPCustomRichText* memo, const QString& text, const QString& stamp) {
  QDialog dialog(memo->window());
  dialog.setObjectName(QStringLiteral("THyperlinkDlg"));
  dialog.setWindowTitle(QStringLiteral("Edit Hyperlink"));
  auto* form = new QFormLayout(&dialog);
  auto* textEdit = new QLineEdit(text, &dialog);
  textEdit->setObjectName(QStringLiteral("TextEdit"));
  auto* stampEdit = new QLineEdit(stamp, &dialog);
  stampEdit->setObjectName(QStringLiteral("StampEdit"));
  form->addRow(QStringLiteral("Text"), textEdit);
  form->addRow(QStringLiteral("Link"), stampEdit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  QPointer<TWPCustomRichText> guard(memo);
  if (Prompts().ExecDialog(dialog) == QDialog::Accepted && guard)
    guard->InsertHyperlink(textEdit->text(), stampEdit->text());
}

}  // namespace

void TSysDBBrowseForm::MemoHyperLink(QObject* memo, const QString& stamp, const QString& text) {
  auto* rich = qobject_cast<TWPCustomRichText*>(memo);
  if (!rich) return;
  if (!rich->GetReadOnly()) {
    EditHyperlink(rich, text, stamp);
    return;
  }
  const bool code = (stamp.size() > 10 && IsScriptLine(stamp)) || stamp.trimmed().endsWith(QLatin1String(".PRX"), Qt::CaseInsensitive);
  const bool trusted = !qobject_cast<TVODBMemo*>(memo) && UrlKind(FileName) == 0;
  if (code && !trusted) {
    // A link that came with the data runs only when the user says so.
    if (ProgramRunsSilently()) {
      Rt().ErrorCode = Rt().StateCode = ErrPermissionDenied;
      return;
    }
    const int answer = Prompts().MessageBox(
        QStringLiteral("Confirm"),
        QStringLiteral("The link \"%1\" comes from data, not from the project. Run it?").arg(stamp.left(200)),
        mtConfirmation, mbYes | mbNo, mbNo);
    if (answer != mrYes) return;
  }
  RunVOCode(stamp, QString());
}

// ---- Running a pair ----

void TSysDBBrowseForm::RunVOCode(const QString& programIn, const QString& label) {
  RunTimeState& rt = Rt();
  if (!ActionsEnabled) return;
  if (ActionsRunning >= 5) {
    rt.StateCode = ErrActionNesting;
    return;
  }
  // A screen fetched from the web runs its programs only from a trusted site.
  if (!WebSiteTrusted(FileName)) {
    rt.ErrorCode = rt.StateCode = ErrPermissionDenied;
    return;
  }
  QPointer<TSysDBBrowseForm> self(this);
  if (Interp().Kept.MouseLock) BeginInputLock();
  rt.ErrorCode = 0;
  rt.StateCode = 0;
  QString program = programIn;
  if (program.size() > 10 && !IsScriptLine(program) && !IsPlainText(program)) {
    QString bracketed;
    if (BracketPrecedence(program, bracketed)) {
      Ev().ExpressionString = bracketed;
      Evaluate();
      program = Ev().ExpressionString;
    }
  }
  if (HasFolderPart(program) && !IsScriptLine(program)) rt.ActionBaseFolder.clear();
  else rt.ActionBaseFolder = ScreenBase(FileName);

  if (!label.isEmpty()) {
    program = ChangeFileExt(program, QStringLiteral(".prg"));
    if (Interp().TraceOn && RunLoop().TraceOutput) {
      if (Interp().TraceFull) RunLoop().TraceOutput(QStringLiteral("\rUser Action"));
      RunLoop().TraceOutput(QStringLiteral("\rCA ") + label + u'[' + program + u']');
    }
    TProgramPanel* panel = FindRunnableProgram(program);
    if (!panel) {
      if (!HasFolderPart(program)) {
        const QString screen = rt.CurrentScreenFile.isEmpty() ? FileName : rt.CurrentScreenFile;
        const QString folder = ScreenBase(screen);
        if (UrlKind(screen) != 0) program = folder + program;
        else if (!folder.isEmpty() && FileExists(folder + program) && !DriveLocked(folder)) program = folder + program;
      }
      panel = LoadRunnableProgram(program);
      if (!panel) rt.StateCode = ErrFileNotFound;
    }
    if (panel && rt.ErrorCode == 0 && rt.StateCode == 0) {
      bool found = false;
      for (const QString& l : panel->Labels) found = found || l.trimmed().compare(label.trimmed(), Qt::CaseInsensitive) == 0;
      if (!found) rt.StateCode = ErrLabelNotFound;
    }
    if (rt.ErrorCode != 0 || rt.StateCode != 0) {
      ReportActionError();
      return;
    }
    if (!panel->Screens.contains(FileName.toUpper())) panel->Screens << FileName.toUpper();
    const QPair<QString, QString> used(panel->Caption, label.trimmed());
    if (!UsedEventPrograms.contains(used)) UsedEventPrograms << used;
    ++ActionsRunning;
    CallLabel(label.trimmed() + u'[' + program);
    if (!self) return;
    if (ActionsRunning > 0) --ActionsRunning;
    if (rt.ErrorCode == ErrShuttingDown || rt.StateCode == ErrShuttingDown) {
      CloseIfShuttingDown();
      return;
    }
  } else {
    QString line;
    if (program.size() > 10 && IsScriptLine(program)) line = program.mid(9);
    else if (program.trimmed().endsWith(QLatin1String(".PRX"), Qt::CaseInsensitive)) line = QStringLiteral("EX [") + program;
    else line = QStringLiteral("GE [") + program;
    ResetInterpreterState();
    ++ActionsRunning;
    ExecuteCommandLine(line, int(line.size()));
    const bool started = Interp().Cmd.ProgramStarted;
    const bool failed = rt.ErrorCode != 0 || rt.StateCode != 0;
    if (!started || failed) EndModal();
    if (!failed && started) RunProgramLoop();
    else if (failed) ReportActionError();
    if (!self) return;
    if (ActionsRunning > 0) --ActionsRunning;
    CloseIfShuttingDown();
  }
  AfterAction();
}

// Once no action of the window runs: a close that waited for it happens now.
void TSysDBBrowseForm::AfterAction() {
  if (ActionsRunning != 0) return;
  if (CloseWhenActionsEnd) {
    if (NestedEdits > 0 || Flags.EditMode) {
      MessageHooks().ResumeOnEscape = true;
      if (QMainWindow* main = MainWindow()) {
        QCoreApplication::postEvent(main, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(main, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
      }
    }
    close();
    deleteLater();
  }
}
