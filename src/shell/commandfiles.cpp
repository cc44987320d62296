// The "Files" page of the command window: the browser's widgets and handlers.
// What each page lists and which commands its buttons write come from
// commandbrowser.h; here they are wired to the lists and put into the input,
// where Button1Click runs them like typed lines.
#include <QActionGroup>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>

#include "shell/commandbrowser.h"
#include "shell/commanddialog.h"
#include "runtime/errorcodes.h"
#include "interpreter/errorreport.h"
#include "platform/database/session.h"
#include "printing/filelist.h"
#include "runtime/filekinds.h"
#include "runtime/filenames.h"
#include "runtime/folders.h"
#include "shell/mainform.h"
#include "runtime/runtime.h"

namespace {

// The placeholder must stay at index 0 of SourceAliasCombo, because AliasChosen treats any index
// above 0 as a real alias; each refill in PageControl1Change puts it back first.
const QString NoAlias = QStringLiteral("<none>");

// Creates a parented button whose object name lets it be found by name later.
QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromLatin1(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

// A name the browser cannot put into a command is reported, never dropped
// silently.
void ReportUncarriedName() {
  Rt().StateCode = 0;
  Rt().ErrorCode = ErrInvalidArgument;
  ErrorInfo().ErrorLine = 0;
  ReportError(ErrInvalidArgument, ErrorText(ErrInvalidArgument), QString());
}

}  // namespace

// The handlers are connected only at the end, after the combo boxes are filled, so filling
// PlacesCombo and SourceAliasCombo here runs none of them.
void TSysIntCommandDialog::BuildFileBrowser(QWidget* page) {
  PageControl1 = new QTabBar(page);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setExpanding(false);
  PageControl1->setUsesScrollButtons(true);
  // One tab per BrowserPage, in the order BrowserPages gives, so a tab index is the page index
  // that CurrentBrowserPage looks up.
  for (const BrowserPage& p : BrowserPages()) PageControl1->addTab(QString::fromLatin1(p.Caption));

  FolderPanel = new QWidget(page);
  FolderPanel->setObjectName(QStringLiteral("FolderPanel"));
  DrivePanel = new QWidget(FolderPanel);
  DrivePanel->setObjectName(QStringLiteral("DrivePanel"));
  NewDriveComboBox1 = new TNewDriveComboBox(DrivePanel);
  NewDriveComboBox1->setObjectName(QStringLiteral("NewDriveComboBox1"));
  PlacesCombo = new QComboBox(DrivePanel);
  PlacesCombo->setObjectName(QStringLiteral("PlacesCombo"));
  PlacesCombo->addItems(FolderPlaces());
  auto* drives = new QVBoxLayout(DrivePanel);
  drives->setContentsMargins(0, 0, 0, 0);
  drives->addWidget(NewDriveComboBox1);
  drives->addWidget(PlacesCombo);

  DirectoryView = new TNewDirectoryListBox(FolderPanel);
  DirectoryView->setObjectName(QStringLiteral("DirectoryView"));
  DirectoryView->setContextMenuPolicy(Qt::CustomContextMenu);
  DirectoryView->OpensOnClick = true;  // a click opens a folder here
  // Links the drive box to the directory view it steers.
  NewDriveComboBox1->SetDirList(DirectoryView);
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  const char* const settings[] = {"Set Folder as Default for File Type Shown",
                                  "Set Folder s Default for All File Types",
                                  "Set Folder as Common Library Location", "Set Folder as Publish To"};
  // Each action passes its position 0 to 3, which PopupMenu2Click converts to a FolderSetting, so
  // reordering these captions changes which setting an item applies.
  for (int i = 0; i < 4; ++i)
    connect(PopupMenu2->addAction(QString::fromLatin1(settings[i])), &QAction::triggered, this,
            [this, i] { PopupMenu2Click(i); });
  // The menu opens where the right click happened, mapped from view to screen coordinates.
  connect(DirectoryView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu2->exec(DirectoryView->mapToGlobal(at)); });

  SelectDatabasePanel = new QWidget(FolderPanel);
  SelectDatabasePanel->setObjectName(QStringLiteral("SelectDatabasePanel"));
  SourceAliasCombo = new QComboBox(SelectDatabasePanel);
  SourceAliasCombo->setObjectName(QStringLiteral("SourceAliasCombo"));
  SourceAliasCombo->addItem(NoAlias);
  auto* aliases = new QVBoxLayout(SelectDatabasePanel);
  aliases->setContentsMargins(0, 0, 0, 0);
  aliases->addWidget(new QLabel(QStringLiteral("Database"), SelectDatabasePanel));
  aliases->addWidget(SourceAliasCombo);

  auto* folders = new QVBoxLayout(FolderPanel);
  folders->setContentsMargins(0, 0, 0, 0);
  folders->addWidget(SelectDatabasePanel);
  folders->addWidget(DrivePanel);
  folders->addWidget(DirectoryView, 1);

  auto* lists = new QWidget(page);
  FileList = new TFileList(lists);
  FileList->setObjectName(QStringLiteral("FileList"));
  FileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FileList->setEditTriggers(QAbstractItemView::NoEditTriggers);  // renaming in place is refused
  FileList->SetDisplayDirectory(false);
  FileList->SetViewColumns(FileInfoBit(fiName) | FileInfoBit(fiSize) | FileInfoBit(fiModified) |
                           FileInfoBit(fiCreated) | FileInfoBit(fiLastAccess) | FileInfoBit(fiDosExt));
  SourceDBList = new QListWidget(lists);
  SourceDBList->setObjectName(QStringLiteral("SourceDBList"));
  SourceDBList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Starts hidden; SourceAliasComboChange swaps it with the file list, directory view and drive
  // panel whenever an alias is chosen.
  SourceDBList->hide();
  auto* listLayout = new QVBoxLayout(lists);
  listLayout->setContentsMargins(0, 0, 0, 0);
  listLayout->addWidget(FileList);
  listLayout->addWidget(SourceDBList);

  FileDivider = new QSplitter(Qt::Horizontal, page);
  FileDivider->setObjectName(QStringLiteral("FileDivider"));
  // The panels cannot be collapsed; the stretch factor gives extra width to the lists, starting at
  // 220 and 480 pixels.
  FileDivider->setChildrenCollapsible(false);
  FileDivider->addWidget(FolderPanel);
  FileDivider->addWidget(lists);
  FileDivider->setStretchFactor(1, 1);
  FileDivider->setSizes({220, 480});

  OpenBut = Button(page, "OpenBut", "Get");
  EditBut = Button(page, "EditBut", "Execute");
  NewBut = Button(page, "NewBut", "Create");
  ShowEditor = Button(page, "ShowEditor", "Show Editor");
  ViewOptionsButton = Button(page, "ViewOptionsButton", "View Options");
  RefBut = Button(page, "RefBut", "Refresh");
  PubBut = Button(page, "PubBut", "Publish");
  ViewPopupMenu = new QMenu(this);
  ViewPopupMenu->setObjectName(QStringLiteral("ViewPopupMenu"));
  auto* views = new QActionGroup(ViewPopupMenu);
  const char* const viewCaptions[] = {"Large Icons", "Small Icons", "List", "Details"};
  for (int i = 0; i < 4; ++i) {
    QAction* a = ViewPopupMenu->addAction(QString::fromLatin1(viewCaptions[i]));
    a->setCheckable(true);
    // SetViewStyle casts the position to TFileList::ViewStyle, so the captions follow that enum's
    // order; the entry equal to vsReport starts checked, and the action group keeps one checked at
    // a time.
    a->setChecked(i == TFileList::vsReport);
    views->addAction(a);
    connect(a, &QAction::triggered, this, [this, i] { SetViewStyle(i); });
  }
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {OpenBut, EditBut, NewBut, ShowEditor, ViewOptionsButton, RefBut, PubBut})
    buttons->addWidget(b);
  buttons->addStretch(1);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(PageControl1);
  layout->addWidget(FileDivider, 1);
  layout->addLayout(buttons);

  connect(PageControl1, &QTabBar::currentChanged, this, [this] { PageControl1Change(); });
  connect(SourceAliasCombo, &QComboBox::currentIndexChanged, this, [this] { SourceAliasComboChange(); });
  connect(PlacesCombo, &QComboBox::currentIndexChanged, this, [this] { PlacesComboChange(); });
  DirectoryView->OnChange = [this](TNewDirectoryListBox*) { DirectoryViewChange(); };
  // Opening a folder refills the list, so it waits until the click is over.
  connect(DirectoryView, &QListWidget::itemClicked, this, [this] {
    QMetaObject::invokeMethod(this, [this] { DirectoryView->OpenCurrent(); }, Qt::QueuedConnection);
  });
  // A double click in either list does the same as the Get button.
  connect(FileList, &QTreeWidget::itemDoubleClicked, this, [this] { OpenButClick(); });
  connect(SourceDBList, &QListWidget::itemDoubleClicked, this, [this] { OpenButClick(); });
  connect(OpenBut, &QPushButton::clicked, this, [this] { OpenButClick(); });
  connect(EditBut, &QPushButton::clicked, this, [this] { EditButClick(); });
  connect(NewBut, &QPushButton::clicked, this, [this] { NewButClick(); });
  connect(ShowEditor, &QPushButton::clicked, this, [this] { ShowEditorClick(); });
  connect(RefBut, &QPushButton::clicked, this, [this] { RefButClick(); });
  connect(PubBut, &QPushButton::clicked, this, [this] { PubButClick(); });
  connect(ViewOptionsButton, &QPushButton::clicked, this, [this] {
    // The view menu opens just below the button's bottom-left corner.
    ViewPopupMenu->exec(ViewOptionsButton->mapToGlobal(QPoint(0, ViewOptionsButton->height())));
  });
}

// An index outside the page list, such as -1 when no tab is current, falls back to the first page.
const BrowserPage& TSysIntCommandDialog::CurrentBrowserPage() const {
  const int index = PageControl1->currentIndex();
  const auto& pages = BrowserPages();
  return pages[size_t(index >= 0 && index < int(pages.size()) ? index : 0)];
}

namespace {
// Index 0 is NoAlias and -1 an empty box, so both mean no alias.
bool AliasChosen(const QComboBox* box) { return box->currentIndex() > 0; }
}  // namespace

// The "Data Tables" page is recognised by its caption; its alias panel shows only there, and the
// mask, the button captions and which buttons show follow the page.
void TSysIntCommandDialog::PageControl1Change() {
  const BrowserPage& page = CurrentBrowserPage();
  const bool tables = QLatin1String(page.Caption) == u"Data Tables";
  SelectDatabasePanel->setVisible(tables);
  FileList->SetMask(QString::fromLatin1(page.Mask));
  // The caption is reset because it is the same for every page.
  NewBut->setText(QStringLiteral("Create"));
  NewBut->setVisible(page.CreateShown);
  OpenBut->setText(QString::fromLatin1(page.OpenCaption));
  EditBut->setVisible(page.EditCaption != nullptr);
  if (page.EditCaption) EditBut->setText(QString::fromLatin1(page.EditCaption));
  if (tables) {
    // The alias box is refilled each time; the chosen alias stays when it is still there.
    const QString chosen = SourceAliasCombo->currentText();
    QStringList names;
    try {
      names = Session().GetAliasNames();
    } catch (...) {
      names.clear();  // an engine that cannot list its aliases offers none
    }
    // Signals are blocked so clearing and refilling does not run SourceAliasComboChange for each
    // passing index; it runs once after. For example, a chosen "SALES" that now sits at index 3 is
    // reselected; if it is gone, findText gives -1 and NoAlias is chosen.
    SourceAliasCombo->blockSignals(true);
    SourceAliasCombo->clear();
    SourceAliasCombo->addItem(NoAlias);
    SourceAliasCombo->addItems(names);
    const int at = SourceAliasCombo->findText(chosen);
    SourceAliasCombo->setCurrentIndex(at > 0 ? at : 0);
    SourceAliasCombo->blockSignals(false);
    SourceAliasComboChange();
  } else {
    // Every other page shows the file views that an alias may have hidden.
    SourceDBList->hide();
    FileList->show();
    DirectoryView->show();
    DrivePanel->show();
  }
  // The folder is left alone only on "Data Tables" with an alias chosen and a folder already
  // shown; otherwise the page's default folder is used if it exists, else the home folder when
  // none is shown yet, else the current folder is refreshed for this page.
  if (DirectoryView->Directory.isEmpty() || !tables || !AliasChosen(SourceAliasCombo)) {
    const QString folder = PageDefaultFolder(page);
    if (!folder.isEmpty() && IsFolder(folder)) ShowFolder(folder);
    else if (DirectoryView->Directory.isEmpty()) ShowFolder(QDir::homePath());
    else DirectoryViewChange();
  }
}

// A database not yet found or not connected is opened before its tables are listed; the views then
// switch by whether an alias is chosen, even after a failure.
void TSysIntCommandDialog::SourceAliasComboChange() {
  SourceDBList->clear();
  const bool alias = AliasChosen(SourceAliasCombo);
  if (alias) {
    try {
      const QString name = SourceAliasCombo->currentText();
      TDatabase* db = Session().FindDatabase(name);
      if (!db || !db->Connected()) Session().OpenDatabase(name);
      SourceDBList->addItems(Session().GetTableNames(name, QString(), false));
    } catch (...) {
      // failures of the alias box are ignored: the list stays as far as it came
    }
  }
  SourceDBList->setVisible(alias);
  FileList->setVisible(!alias);
  DirectoryView->setVisible(!alias);
  DrivePanel->setVisible(!alias);
}

// A folder that cannot be shown clears the runtime error code, so the failure is not reported
// later.
void TSysIntCommandDialog::ShowFolder(const QString& folder) {
  // Errors are ignored: the lists stay where they were.
  if (!DirectoryView->SetDirectory(FullPathName(folder))) Rt().ErrorCode = 0;
}

// The directory view drives the other views: the file list follows its folder, the places box
// shows that folder's place for the current page, and the drive box its drive.
void TSysIntCommandDialog::DirectoryViewChange() {
  const QString folder = DirectoryView->Directory;
  FileList->SetDirectory(folder);
  // Signals are blocked so setting the places text does not run PlacesComboChange and navigate
  // again.
  PlacesCombo->blockSignals(true);
  PlacesCombo->setCurrentText(PlaceOfFolder(folder, CurrentBrowserPage()));
  PlacesCombo->blockSignals(false);
  NewDriveComboBox1->ShowFolderDrive(folder);
}

void TSysIntCommandDialog::PlacesComboChange() {
  const QString folder = FolderOfPlace(PlacesCombo->currentText(), CurrentBrowserPage());
  if (folder.isEmpty() || !IsFolder(folder)) return;  // "Custom", or a place that is not there
  ShowFolder(folder);
}


// For alias tables the current item, not the whole selection, is combined with the alias; for
// files the selected path becomes a name for the current page.
QString TSysIntCommandDialog::SelectedEntryName() const {
  if (QLatin1String(CurrentBrowserPage().Caption) == u"Data Tables" && AliasChosen(SourceAliasCombo)) {
    const QListWidgetItem* item = SourceDBList->currentItem();
    return item ? AliasTableName(SourceAliasCombo->currentText(), item->text()) : QString();
  }
  const QString path = FileList->SelectedFileName();
  return path.isEmpty() ? QString() : BrowserEntryName(path, CurrentBrowserPage());
}

// The command goes into the input and then runs as if Button1 were pressed.
void TSysIntCommandDialog::RunPutCommand(const QString& command) {
  PutCommand(command);
  Button1Click();
}

void TSysIntCommandDialog::OpenButClick() {
  const QString name = SelectedEntryName();
  if (name.isEmpty()) return;
  // A name beginning with "//" gets no file path, so its kind is "DAT" rather than one detected
  // from the selected file.
  const QString path = name.startsWith(QStringLiteral("//")) ? QString() : FileList->SelectedFileName();
  const QString kind = path.isEmpty() ? QStringLiteral("DAT") : DetectFileKind(path);
  const BrowserCommand command = BrowserOpenCommand(name, kind);
  if (command.Command.isEmpty()) return ReportUncarriedName();
  // In address mode a command with an address form goes straight into the address bar; any other
  // goes through PutCommand, which leaves the address bar for the single box.
  if (Mode() == CommandInputMode::Address && !command.Address.isEmpty()) {
    AddressBar1->setEditText(command.Address);
    Button1Click();
    return;
  }
  RunPutCommand(command.Command);
}

void TSysIntCommandDialog::EditButClick() {
  const QString name = SelectedEntryName();
  if (name.isEmpty()) return;
  // The command follows EditBut's current caption, which PageControl1Change sets for each page.
  const QString command = BrowserEditCommand(EditBut->text(), name);
  if (command.isEmpty()) return ReportUncarriedName();
  RunPutCommand(command);
}

void TSysIntCommandDialog::NewButClick() {
  // A page with no create command does nothing, and nothing is reported.
  const QString command = BrowserCreateCommand(CurrentBrowserPage());
  if (!command.isEmpty()) RunPutCommand(command);
}

void TSysIntCommandDialog::ShowEditorClick() {
  // The page's own editor command comes first, then its main-window handler, and only if it has
  // neither is the main window brought to front.
  const BrowserPage& page = CurrentBrowserPage();
  if (page.EditorCommand) return RunPutCommand(QString::fromLatin1(page.EditorCommand));
  const QString handler = QString::fromLatin1(page.EditorHandler);
  if (!handler.isEmpty()) return RunMainWindowItem(handler);
  if (TSysIntMainForm* main = SysIntMainForm()) {
    main->raise();
    main->activateWindow();
  }
}

// Reloads the directory view's list of folders.
void TSysIntCommandDialog::RefButClick() { DirectoryView->UpdateList(); }

// Unlike SelectedEntryName, this takes every selected entry; a file entry is the text stored under
// Qt::UserRole in its first column, lower-cased.
QStringList TSysIntCommandDialog::PublishEntries() const {
  QStringList out;
  if (QLatin1String(CurrentBrowserPage().Caption) == u"Data Tables" && AliasChosen(SourceAliasCombo)) {
    for (const QListWidgetItem* item : SourceDBList->selectedItems())
      out << AliasTableName(SourceAliasCombo->currentText(), item->text());
    return out;
  }
  for (const QTreeWidgetItem* item : FileList->selectedItems())
    out << item->data(0, Qt::UserRole).toString().toLower();
  return out;
}

void TSysIntCommandDialog::PubButClick() {
  // Publishing has nowhere to send the gathered files yet; it says so.
  if (PublishEntries().isEmpty()) return;
  Rt().StateCode = 0;
  // ReportNotSupported sets the runtime error code that the report then reads.
  ReportNotSupported();
  ErrorInfo().ErrorLine = 0;
  ReportError(Rt().ErrorCode, ErrorText(Rt().ErrorCode), QString());
}

// The menu check follows the style even when it is set from elsewhere; a style outside the menu
// still goes to the file list but changes no check.
void TSysIntCommandDialog::SetViewStyle(int style) {
  FileList->SetViewStyle(TFileList::ViewStyle(style));
  const QList<QAction*> actions = ViewPopupMenu->actions();
  if (style >= 0 && style < actions.size()) actions[style]->setChecked(true);
}

void TSysIntCommandDialog::PopupMenu2Click(int setting) {
  // The chosen setting applies to the folder now shown in the directory view, for the current
  // page.
  SetDefaultFolders(FolderSetting(setting), DirectoryView->Directory, CurrentBrowserPage());
}
