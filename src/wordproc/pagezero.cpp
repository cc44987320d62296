// Page 0 of a document window: the table of its variables, the page-0
// template, the evaluation template and the variables text (see wpeditform.h).
//
// A variable is "{", a name, then a blank, tab or "}" and text up to a "}" on
// the same paragraph. WYSIWYG documents place variables by x in twips, so each
// brace gets a tab before it and the template replaces the variable by one
// tab; character-based documents place them by column, and the template keeps
// the columns with blanks.
#include <QMetaObject>
#include <QPointer>
#include <algorithm>

#include "core/numeric.h"
#include "runtime/messagebox.h"
#include "runtime/prompts.h"
#include "runtime/windowlists.h"
#include "wordproc/pagezero.h"
#include "wordproc/wpeditform.h"

namespace {

bool EndsName(QChar c) {
  static const QString enders = QStringLiteral(" {}[]<>;:,'=\t\f\r");
  return enders.contains(c);
}

// Where a paragraph starts in the editor's positions (a CR between paragraphs).
int ParStart(TWPRTFTextIo* e, const TParagraph* target) {
  int pos = 0;
  for (const TParagraph* p = e->FirstPar; p && p != target; p = p->Next) {
    for (const TLine* l = p->FirstLine; l; l = l->Next) pos += l->Length;
    ++pos;
  }
  return pos;
}

}  // namespace

QString ParagraphText(const TParagraph* par) {
  QString s;
  for (const TLine* l = par->FirstLine; l; l = l->Next) s += l->Chars();
  return s;
}

int ParagraphStartPosition(TWPRTFTextIo* e, const TParagraph* par) { return ParStart(e, par); }

std::vector<PageZeroPlace> FindPageZeroVariables(const QString& text) {
  std::vector<PageZeroPlace> out;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] != u'{') continue;
    int j = i + 1;
    while (j < text.size() && !EndsName(text[j])) ++j;
    if (j == i + 1 || j >= text.size()) continue;
    const QChar end = text[j];
    if (end != u' ' && end != u'}' && end != u'\t') continue;
    const int close = end == u'}' ? j : int(text.indexOf(u'}', j));
    if (close < 0) continue;
    out.push_back({i, close, text.mid(i + 1, j - i - 1).toUpper().left(VariableNameMax)});
  }
  return out;
}

int CharXTwips(TWPRTFTextPaint* e, TParagraph* par, int index) {
  int offset = 0;
  for (TLine* l = par->FirstLine; l; l = l->Next) {
    if (index <= offset + l->Length || !l->Next)
      return MulDiv(e->CharXInLayout(par, l, index - offset), 1440, std::max(1, e->XUnits(1440)));
    offset += l->Length;
  }
  return 0;
}

TAttr CharAttr(const TParagraph* par, int index) {
  int offset = 0;
  for (const TLine* l = par->FirstLine; l; l = l->Next) {
    if (index < offset + l->Length) return l->HasAttrs() ? l->Attr[size_t(index - offset)] : TAttr();
    offset += l->Length;
  }
  return TAttr();
}

void TSysWPEditForm::WPProcessPageZero() {
  if (processing_ || !SysWPPage0Editor->Modified) return;  // a nested call waits for the running one
  SysWPSetNormalEval();
  SysWPEditor->Modified = true;
  if (PageZeroEmpty()) {
    SysWPPage0Editor->Modified = false;
    for (TWPRichText* e : {SysWPPage0Temp, SysWPEvalRTF, SysWPVarsRTF}) e->Clear();
    VariableTable.clear();
    return;
  }
  processing_ = true;
  TWPRTFTextInput* page0 = SysWPPage0Editor->GetEngine();
  const int cursor = SysWPPage0Editor->GetCursorPosition();

  // WYSIWYG: a tab before every brace that starts a line or does not follow
  // one, so that braces stand on tab stops.
  if (!CharBasedEval) {
    std::vector<int> at;
    for (TParagraph* p = page0->FirstPar; p; p = p->Next) {
      const QString text = ParagraphText(p);
      const int start = ParStart(page0, p);
      for (const PageZeroPlace& v : FindPageZeroVariables(text))
        for (int b : {v.Open, v.Close})
          if (b == 0 || text[b - 1] != u'\t') at.push_back(start + b);
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    for (auto it = at.rbegin(); it != at.rend(); ++it) {
      SysWPPage0Editor->SetCursorPosition(*it);
      SysWPPage0Editor->InsertText(QStringLiteral("\t"));
    }
    SysWPPage0Editor->Refresh();
  }

  // The table, from the laid-out page 0.
  std::vector<TPage0Variable> table;
  bool tooMany = false;
  int line = 0;
  for (TParagraph* p = page0->FirstPar; p; p = p->Next, ++line) {
    for (const PageZeroPlace& place : FindPageZeroVariables(ParagraphText(p))) {
      if (int(table.size()) >= VariableCapacity) {
        tooMany = true;
        break;
      }
      TPage0Variable v;
      v.Name = place.Name;
      v.Line = line;
      v.Number = int(table.size()) + 1;
      if (CharBasedEval) {
        v.Start = place.Open;
        v.Extent = place.Close - place.Open + 1;
      } else {
        v.Start = CharXTwips(page0, p, place.Open);
        v.Extent = CharXTwips(page0, p, place.Close);
      }
      v.BraceFont = CharAttr(p, place.Open);
      v.NameFont = CharAttr(p, place.Open + 1);
      v.ScriptPos = v.NameFont.Has(afsSub) ? 1 : v.NameFont.Has(afsSuper) ? 2 : 0;
      table.push_back(v);
    }
    if (tooMany) break;
  }
  VariableTable = std::move(table);

  // The template: every variable blanked out, last first so positions hold.
  TWPRTFTextInput* temp = SysWPPage0Temp->GetEngine();
  temp->Assign(page0);
  SysWPPage0Temp->Refresh();
  std::vector<std::pair<int, int>> spans;
  for (TParagraph* p = temp->FirstPar; p; p = p->Next) {
    const int start = ParStart(temp, p);
    for (const PageZeroPlace& v : FindPageZeroVariables(ParagraphText(p))) spans.push_back({start + v.Open, v.Close - v.Open + 1});
  }
  for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
    SysWPPage0Temp->SelectBlock(it->first, it->second);
    SysWPPage0Temp->InsertText(CharBasedEval ? QString(it->second, u' ') : QStringLiteral("\t"));
  }
  SysWPPage0Temp->HideSelection();
  SysWPPage0Temp->Refresh();

  // The evaluation template starts as a copy of the template.
  SysWPEvalRTF->GetEngine()->Assign(temp);
  SysWPEvalRTF->Refresh();

  // The variables text: a blank in the brace's attribute and the name in the
  // name's, one paragraph per variable.
  TWPRTFTextInput* vars = SysWPVarsRTF->GetEngine();
  vars->Clear();
  vars->Header.Assign(page0->Header);
  vars->PrepareImportMaps(nullptr);
  bool first = true;
  for (const TPage0Variable& v : VariableTable) {
    if (!first) vars->AppendChar(v.BraceFont, 13, nullptr);
    first = false;
    vars->AppendChar(v.BraceFont, u' ', nullptr);
    for (QChar c : v.Name) vars->AppendChar(v.NameFont, c.unicode(), nullptr);
  }
  vars->NoteTextChanged();
  SysWPVarsRTF->Refresh();

  SysWPPage0Editor->HideSelection();
  SysWPPage0Editor->SetCursorPosition(cursor);
  SysWPPage0Editor->Modified = false;
  processing_ = false;
  if (tooMany && !ProgramRunsSilently())
    ShowMessageBox(QStringLiteral("Maximum number of page 0 variables exceeded!\rOnly the first %1 will be operational.")
                       .arg(VariableCapacity),
                   mtError, mbOK);
  if (closeDeferred_) {
    closeDeferred_ = false;
    QPointer<TSysWPEditForm> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
          if (!self) return;
          if (WindowKind* kind = WindowKindFor(QStringLiteral("WP"))) kind->Close(self);
        },
        Qt::QueuedConnection);
  }
}
