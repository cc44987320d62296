// Shared fixture of the RTF tests: an engine with fixed metrics, loading and
// saving through the engine's own entry points, a document builder, and a dump
// that adds to the model's canonical dump what RTF also carries (header and
// footer texts, the document's lists, header strings).
#pragma once

#include <QBuffer>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "docengine/formats/formats.h"
#include "docengine/model/model.h"
#include "core/convert.h"

inline TAttr MakeAttr(int font = 0, int size = 10, WrtStyle style = 0, int colors = 0, int number = 0) {
  TAttr a;
  a.Font = uint8_t(font);
  a.Size = uint8_t(size);
  a.Style = style;
  a.Colors = uint8_t(colors);
  a.Number = uint16_t(number);
  return a;
}

// Builds a document in code: paragraphs of runs.
class DocBuilder {
 public:
  explicit DocBuilder(TWPRTFText& e) : e_(e) {
    e_.Clear();
    par_ = e_.FirstPar;
    fresh_ = true;
  }
  // Starts a paragraph (the first call fills the empty first paragraph).
  DocBuilder& Par(const TParagraphProps& props = TParagraphProps()) {
    if (!fresh_) e_.NewParagraph(par_, 40);
    fresh_ = false;
    TParagraph* p = par_;
    const uint16_t running = p->OutlineNumber;  // derived by the engine, as a reader gets it
    static_cast<TParagraphProps&>(*p) = props;
    p->OutlineNumber = running;
    return *this;
  }
  DocBuilder& Text(const QString& s, const TAttr& a = MakeAttr()) {
    TLine* l = TWPRTFText::LastLine(par_);
    e_.ReplaceLineText(par_, l, l->Length, 0, s, &a);
    par_->EndAttr = a;
    return *this;
  }
  TParagraph* Current() const { return par_; }

 private:
  TWPRTFText& e_;
  TParagraph* par_ = nullptr;
  bool fresh_ = true;
};

// The model's dump of a paragraph chain of the engine (a header or footer text).
inline QString DumpChain(TWPRTFText& e, TParagraph* chain) {
  TParagraph* body = e.FirstPar;
  e.FirstPar = chain;
  TWPDumpOptions o;
  o.Header = false;
  const QString s = DumpModel(e, o);
  e.FirstPar = body;
  return s;
}

// Everything RTF carries, for comparing documents.
inline QString FullDump(TWPRTFText& e) {
  QString s = DumpModel(e);
  const TTextHeader& h = e.Header;
  s += QStringLiteral("title %1|subject %2|comment %3|init %4|data %5\n")
           .arg(h.Title, h.Subject, h.Comment, h.InitCode, h.DataFiles);
  for (int header = 1; header >= 0; --header)
    for (int kind = 0; kind <= wpraJustCreated; ++kind) {
      TWPSpecialTextProperty* t = e.FindSpecialText(kind, header != 0);
      if (!t || t->IsEmpty()) continue;
      s += QStringLiteral("special %1 kind %2\n").arg(header ? "header" : "footer").arg(kind);
      s += DumpChain(e, t->FirstPar);
    }
  for (auto it = e.Tables.Items().rbegin(); it != e.Tables.Items().rend(); ++it) {
    TWPTableData d{};
    if (it->Data.size() == sizeof d) memcpy(&d, it->Data.data(), sizeof d);
    s += QStringLiteral("table %1 \"%2\" %3,%4,%5\n").arg(it->Id).arg(it->Name).arg(d.RowLeft).arg(d.RightSpace).arg(d.HalfGap);
  }
  for (auto it = e.InsertPoints.Items().rbegin(); it != e.InsertPoints.Items().rend(); ++it)
    s += QStringLiteral("insertpoint %1 \"%2\"=\"%3\"\n").arg(it->Id).arg(it->Name, it->Value);
  for (auto it = e.NumberStyles.Items().rbegin(); it != e.NumberStyles.Items().rend(); ++it) {
    TWPNumberStyleRec r{};
    memcpy(&r, it->Data.data(), sizeof r);
    s += QStringLiteral("numberstyle %1 style %2 \"%3\" \"%4\" hang %5 font %6\n")
             .arg(it->Id).arg(r.Style).arg(r.BeforeText(), r.AfterText()).arg(r.Hanging).arg(r.BulletFont);
  }
  for (int i = 0; i < TWPOutlineStyles::Levels; ++i) {
    const TWPNumberStyleRec& r = e.Outline.Level[size_t(i)];
    s += QStringLiteral("outline %1 style %2 \"%3\" \"%4\" hang %5\n")
             .arg(i + 1).arg(r.Style).arg(r.BeforeText(), r.AfterText()).arg(r.Hanging);
  }
  for (const TWPFootnoteRec& f : e.Footnotes)
    s += QStringLiteral("footnote %1 value %2 \"%3\"\n").arg(f.Id).arg(f.Value).arg(f.Text);
  s += QStringLiteral("bookmarks %1\n").arg(e.Strings.join(u'|'));
  return s;
}

class RtfTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetEngineSettings();
    InitDocFormats();
    SetPrinterDirectory(std::make_unique<TWPFixedPrinterDirectory>());
    e = NewEngine();
  }
  void TearDown() override {
    e.reset();
    ResetEngineSettings();
  }
  std::unique_ptr<TWPRTFTextPaint> NewEngine() {
    auto engine = std::make_unique<TWPRTFTextPaint>();
    engine->SetMeasurer(&m);
    return engine;
  }
  // Loads bytes into the (cleared) engine as RTF; the stream position after
  // the read is kept in loadedUpTo.
  void Load(const QByteArray& bytes, TWPRTFTextPaint* engine = nullptr) {
    TWPRTFTextPaint& target = engine ? *engine : *e;
    target.Clear();
    Insert(bytes, &target);
  }
  // Reads bytes into the engine as it is (inserting when it holds text).
  void Insert(const QByteArray& bytes, TWPRTFTextPaint* engine = nullptr) {
    TWPRTFTextPaint& target = engine ? *engine : *e;
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    target.TextLoadFormat = "RTF";
    target.LoadFromStream(&buffer);
    loadedUpTo = buffer.pos();
  }
  QByteArray Save(TWPRTFTextPaint* engine = nullptr) {
    TWPRTFTextPaint& source = engine ? *engine : *e;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    source.TextSaveFormat = "RTF";
    source.SaveToStream(&buffer);
    EXPECT_EQ(source.LastIOResult, ioOK);
    return bytes;
  }
  // Writes the engine's document, reads it into a new engine and gives that.
  std::unique_ptr<TWPRTFTextPaint> RoundTrip(QByteArray* written = nullptr) {
    const QByteArray bytes = Save();
    if (written) *written = bytes;
    auto copy = NewEngine();
    Load(bytes, copy.get());
    EXPECT_EQ(copy->LastIOResult, ioOK);
    return copy;
  }
  QStringList Paragraphs(TWPRTFText* engine = nullptr) const {
    QStringList out;
    for (const TParagraph* p = (engine ? engine : e.get())->FirstPar; p; p = p->Next) out << ParagraphText(*p);
    return out;
  }
  TParagraph* Par(int index, TWPRTFText* engine = nullptr) const {
    TParagraph* p = (engine ? engine : e.get())->FirstPar;
    while (p && index-- > 0) p = p->Next;
    return p;
  }
  // The attribute of character `at` of a paragraph.
  static TAttr AttrAt(const TParagraph* p, int at) {
    for (const TLine* l = p->FirstLine; l; l = l->Next) {
      if (at < l->Length) return l->Attr[size_t(at)];
      at -= l->Length;
    }
    return TAttr();
  }

  TWPFixedMeasurer m;
  std::unique_ptr<TWPRTFTextPaint> e;
  qint64 loadedUpTo = 0;
};

// The lines where two dumps differ, with their numbers (empty when equal).
inline std::string DumpDiff(const QString& got, const QString& want) {
  const QStringList a = got.split(u'\n'), b = want.split(u'\n');
  std::string out;
  int shown = 0;
  for (qsizetype i = 0; i < std::max(a.size(), b.size()) && shown < 6; ++i) {
    const QString x = a.value(i), y = b.value(i);
    if (x == y) continue;
    out += "line " + std::to_string(i) + "\n  got:  " + x.toStdString() + "\n  want: " + y.toStdString() + "\n";
    ++shown;
  }
  return out;
}

// Braces balance and never go below zero (escaped braces do not count).
inline bool BalancedBraces(const QByteArray& rtf) {
  int depth = 0;
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '\\') {
      ++i;
      continue;
    }
    if (c == '{') ++depth;
    if (c == '}' && --depth < 0) return false;
  }
  return depth == 0;
}
