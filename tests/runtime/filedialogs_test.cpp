/*
 * FilterForKind and KindDisplayName turn a kind, such as an extension or a name with an extension,
 * into a dialog filter and a display name. The open, save and folder prompts build their requests
 * from those values and go through a scripted prompt service. Answers are queued with Push,
 * PushCancel or PushText, and History records each prompt. RequestRecorder keeps a copy of each
 * file request, along with the message handler active at that moment, so the tests can check the
 * title, filter, folder and modal state.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "runtime/filedialogs.h"
#include "runtime/messagehooks.h"
#include "runtime/modal.h"
#include "runtime/prompts.h"

namespace {

// One kind, with the filter and display name it should give.
struct KindCase {
  const char* Name;
  const char* Filter;
  const char* Display;
};

// Known kinds ignore case, and "*" or an empty kind both mean all files. An unknown kind builds
// "<EXT> Files|*.<EXT>". A name with a dot keeps its stem as a prefix, so REPORT.DB gives
// REPORT*.DB. "*.txt" is read as TXT. ABCDEFGH is cut to five letters, and "%1" is kept literally.
const KindCase kKinds[] = {
    {"TXT",
     "Velmora Vivede Text|*.VOT|Rich Text|*.RTF|HTML Format|*.HTM|Plain Text|*.TXT|Portable Document Format|*.PDF|"
     "All Files|*.*",
     "Document"},
    {"DAT", "Local Data Files|*.DB;*.DBF|All Files|*.*", "Data File"},
    {"SCR", "Screen Files|*.SCR", "Screen File"},
    {"scr", "Screen Files|*.SCR", "Screen File"},
    {"MNU", "Menu Files|*.MNU", "Menu File"},
    {"PRG", "Program Files|*.PRG", "Program File"},
    {"MEM", "Memory Files|*.MEM", "Memory File"},
    {"TBR", "ToolBar Files|*.TBR", "ToolBar Files"},
    {"SFD", "Frame Set Files|*.SFD", "Frame Set Files"},
    {"PCC", "Printer Control Codes|*.PCC", "Printer Control Codes"},
    {"CTT", "Character Translation|*.CTT", "Character Translation"},
    {"PIC", "Bitmap|*.BMP|Icons|*.ICO|Meta Files|*.WMF", "Graphic"},
    {"*", "All Files|*.*", "File"},
    {"", "All Files|*.*", "File"},
    {"XYZ", "XYZ Files|*.XYZ", "XYZ File"},
    {"REPORT.DB", "DB Files|REPORT*.DB", "DB File"},
    {"*.txt", "Velmora Vivede Text|*.VOT|Rich Text|*.RTF|HTML Format|*.HTM|Plain Text|*.TXT|"
              "Portable Document Format|*.PDF|All Files|*.*", "Document"},
    {"ABCDEFGH", "ABCDE Files|*.ABCDE", "ABCDE File"},
    {"A.%1", "%1 Files|A*.%1", "%1 File"},
};

}  // namespace

TEST(FileDialogs, FilterAndNameOfEachKind) {
  for (const auto& c : kKinds) {
    EXPECT_EQ(FilterForKind(QString::fromLatin1(c.Name)), QString::fromLatin1(c.Filter)) << c.Name;
    EXPECT_EQ(KindDisplayName(QString::fromLatin1(c.Name)), QString::fromLatin1(c.Display)) << c.Name;
  }
}

TEST(FileDialogs, OpenPromptDerivesTitleAndFilterFromTheKind) {
  ScriptedPromptService& prompts = ScriptedPrompts();
  QTemporaryDir dir;
  TVOFileDialogParams p;
  // The lower-case "pcc" matches the PCC kind, so the caption is "Open " followed by that kind's
  // display name.
  p.DefaultExt = QStringLiteral("pcc");
  p.InitialDir = dir.path();
  prompts.Push({mrOk, true, dir.path() + QStringLiteral("/LASER.PCC"), 1});
  ASSERT_TRUE(ShowOpenDialog(p));
  EXPECT_EQ(p.FileName, dir.path() + QStringLiteral("/LASER.PCC"));
  EXPECT_EQ(prompts.History().back().What, QStringLiteral("open"));
  EXPECT_EQ(prompts.History().back().Caption, QStringLiteral("Open Printer Control Codes"));

  p.DefaultExt = QStringLiteral("XYZ");
  p.FileName = QStringLiteral("old.xyz");
  prompts.PushCancel();
  EXPECT_FALSE(ShowOpenDialog(p));
  EXPECT_EQ(prompts.History().back().Caption, QStringLiteral("Open XYZ File"));
  EXPECT_TRUE(p.FileName.isEmpty()) << "a cancelled prompt clears the name";
}

// A service that keeps the request it was given.
class RequestRecorder : public ScriptedPromptService {
 public:
  FileDialogRequest Last;
  MessageHandler Handler = MessageHandler::None;
  // Keep always returns true, so the scripted answer from the base class still decides the result.
  bool OpenFileName(FileDialogRequest& r) override { return Keep(r) && ScriptedPromptService::OpenFileName(r); }
  bool SaveFileName(FileDialogRequest& r) override { return Keep(r) && ScriptedPromptService::SaveFileName(r); }

 private:
  bool Keep(const FileDialogRequest& r) {
    Last = r;
    Handler = MessageHooks().Active;
    return true;
  }
};

TEST(FileDialogs, RequestsCarryTitleFilterFolderAndIndex) {
  // SetPromptService takes ownership of the recorder, so a raw pointer is kept to read it after
  // the move.
  auto owned = std::make_unique<RequestRecorder>();
  RequestRecorder* prompts = owned.get();
  SetPromptService(std::move(owned));
  QTemporaryDir dir;
  // This input lock makes LockMessages the active handler. During the prompt the handler becomes
  // TrapF4, and afterwards LockMessages is back.
  BeginInputLock();

  TVOFileDialogParams p;
  p.DefaultExt = QStringLiteral("SCR");
  p.InitialDir = dir.path() + QStringLiteral("/missing");
  p.FileName = QStringLiteral("ORDERS.SCR");
  p.FilterIndex = 1;
  prompts->PushCancel();
  ShowSaveDialog(p);
  EXPECT_EQ(prompts->Last.Title, QStringLiteral("Save Screen File"));
  EXPECT_EQ(prompts->Last.Filter, QStringLiteral("Screen Files|*.SCR"));
  EXPECT_TRUE(prompts->Last.InitialDir.isEmpty()) << "a folder that does not exist is ignored";
  EXPECT_EQ(prompts->Last.FileName, QStringLiteral("ORDERS.SCR"));
  EXPECT_EQ(prompts->Last.DefaultExt, QStringLiteral("SCR"));
  EXPECT_EQ(prompts->Handler, MessageHandler::TrapF4) << "the prompt runs in the modal state";
  EXPECT_EQ(MessageHooks().Active, MessageHandler::LockMessages);

  // A caller's own title and filter win; the chosen filter index comes back.
  p.Title = QStringLiteral("Export");
  p.Filter = QStringLiteral("Text|*.TXT|All|*.*");
  p.InitialDir = dir.path();
  p.DefaultExt = QStringLiteral("TXT");
  // The answer has no extension, so the save dialog appends the default one, making "/out.TXT".
  // Filter index 2 is copied back into p.
  prompts->Push({mrOk, true, dir.path() + QStringLiteral("/out"), 2});
  ASSERT_TRUE(ShowSaveDialog(p));
  EXPECT_EQ(prompts->Last.Title, QStringLiteral("Export"));
  EXPECT_EQ(prompts->Last.Filter, QStringLiteral("Text|*.TXT|All|*.*"));
  EXPECT_EQ(prompts->Last.InitialDir, dir.path());
  EXPECT_EQ(p.FileName, dir.path() + QStringLiteral("/out.TXT"));
  EXPECT_EQ(p.FilterIndex, 2);
  EndModal();
}

TEST(FileDialogs, FolderPickerKeepsTheFolderWhenCancelled) {
  QString folder = QStringLiteral("/data/projects/");
  ScriptedPrompts().PushCancel();
  // A cancelled pick leaves folder unchanged. The prompt starts from the folder with its trailing
  // delimiter removed.
  EXPECT_FALSE(PickFolder(QStringLiteral("Select Folder"), folder, nullptr, true));
  EXPECT_EQ(folder, QStringLiteral("/data/projects/"));
  EXPECT_EQ(ScriptedPrompts().History().back().Text, QStringLiteral("/data/projects")) << "starts without the delimiter";
  ScriptedPrompts().PushText(QStringLiteral("/data/other"));
  // The chosen folder is stored exactly as returned, with no delimiter added.
  EXPECT_TRUE(PickFolder(QStringLiteral("Select Folder"), folder, nullptr, true));
  EXPECT_EQ(folder, QStringLiteral("/data/other"));
}
