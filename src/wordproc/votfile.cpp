// The document file and old text-mode documents (see votfile.h).
//
// Every RTF part goes through the engine's own writer and reader; the reader
// stops after the brace that closes a document, so the parts follow one
// another with no byte between and no count in front of them.
#include "wordproc/votfile.h"

#include <QBuffer>
#include <QIODevice>
#include <algorithm>

#include "core/codec.h"
#include "core/errors.h"
#include "core/statuscodes.h"
#include "docengine/formats/textreader.h"
#include "docengine/model/rtftextio.h"

using codec::fromAnsi;
using codec::fromOem;
using codec::toAnsi;

namespace {

// The text of a paragraph over all its lines.
QString ParText(const TParagraph* par) {
  QString s;
  for (const TLine* l = par->FirstLine; l; l = l->Next) s += l->Chars();
  return s;
}

// The attribute of the paragraph's character at index, or of its last one.
TAttr AttrAt(const TParagraph* par, int index, bool& found) {
  // Only lines that carry attributes are counted toward index, so the characters of a line without
  // them are skipped. When index is past the end, found stays false and the last attribute seen is
  // returned, or a default TAttr when no line has any.
  found = false;
  int n = 0;
  TAttr last;
  for (const TLine* l = par->FirstLine; l; l = l->Next) {
    if (!l->HasAttrs()) continue;
    for (int i = 0; i < l->Length; ++i, ++n) {
      last = l->Attr[size_t(i)];
      if (n == index) {
        found = true;
        return last;
      }
    }
  }
  return last;
}

int Clamp(int v, int low, int high) { return std::clamp(v, low, high); }

// Writes one engine as an RTF document with no terminating zero.
void WriteRtf(QIODevice* out, TWPRTFTextIo* engine) {
  // The engine's save format, file flag and extension are set for an RTF save and put back even
  // when the save throws. The engine's result then becomes an exception: ioFailed gives
  // EInOutError "WP Disk Full", and any other result but ioOK gives a plain Exception.
  const QString format = engine->TextSaveFormat;
  const bool toFile = engine->SavingToFile;
  const QString ext = engine->IOExtension;
  engine->TextSaveFormat = QStringLiteral("RTF");
  engine->IOExtension.clear();
  engine->SavingToFile = true;
  try {
    engine->SaveToStream(out);
  } catch (...) {
    engine->LastIOResult = ioFailed;
  }
  engine->TextSaveFormat = format;
  engine->SavingToFile = toFile;
  engine->IOExtension = ext;
  if (engine->LastIOResult == ioFailed) throw EInOutError(QStringLiteral("WP Disk Full"));
  if (engine->LastIOResult != ioOK) throw Exception(QStringLiteral("WP Failed"));
}

void WriteBytes(QIODevice* out, const QByteArray& bytes) {
  // A short write is reported the same way as a full disk.
  if (out->write(bytes) != bytes.size()) throw EInOutError(QStringLiteral("WP Disk Full"));
}

// A number read from a fixed field: blanks around it removed; false when it is
// not a whole number.
bool FieldNumber(const QByteArray& field, int& value) {
  // On failure value keeps what it held, so callers' defaults survive. For example "    -12" gives
  // -12, while "" and "1.5" fail.
  bool ok = false;
  const int v = QString::fromLatin1(field).trimmed().toInt(&ok);
  if (ok) value = v;
  return ok;
}

void AppendText(TWPRTFTextIo* e, const QString& text, const TAttr& attr) {
  for (QChar c : text) e->AppendChar(attr, c.unicode(), nullptr);
}

bool IsPlaceholderOnly(TWPRTFTextIo* e) {
  // True only for a single paragraph whose whole text is the placeholder. Real text that happens
  // to equal it is removed too.
  return e->FirstPar && !e->FirstPar->Next && ParText(e->FirstPar) == QLatin1String(EmptyPagePlaceholder);
}

// Moves the paragraphs first..last of source into target as RTF.
void MoveSection(TWPRTFTextIo* source, TParagraph* first, TParagraph* last, TWPRTFTextIo* target) {
  // The target is cleared even when the range is empty. The range runs from position 0 of first's
  // first line to the end of last's last line. It is written as RTF into memory, with SavingToFile
  // set only for that save, and read back into target by ReadRtfPart.
  target->Clear();
  if (!first || !last) return;
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool toFile = source->SavingToFile;
    source->SavingToFile = true;
    TLine* endLine = TWPRTFText::LastLine(last);
    source->SavePartToStream(QStringLiteral("RTF"), first, last, first->FirstLine, endLine, 0, endLine->Length,
                             &buffer);
    source->SavingToFile = toFile;
  }
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  ReadRtfPart(&in, target);
}

// The separator paragraphs of an engine in order.
std::vector<TParagraph*> Separators(TWPRTFTextIo* e) {
  std::vector<TParagraph*> seps;
  for (TParagraph* p = e->FirstPar; p; p = p->Next)
    if (ParText(p) == QLatin1String(OldLayoutSeparator)) seps.push_back(p);
  return seps;
}

}  // namespace

QStringList ParagraphTexts(TWPRTFTextIo* engine) {
  QStringList out;
  for (TParagraph* p = engine->FirstPar; p; p = p->Next) out << ParText(p);
  return out;
}

QByteArray FormatVariableRecord(const TPage0Variable& v) {
  // The name is cut to VariableNameMax characters and padded on the left with blanks. Each of the
  // four numbers is clamped so it fits six right-justified columns: 1234567 is stored as "999999"
  // and -100000 as "-99999".
  QByteArray name = toAnsi(v.Name.left(VariableNameMax));
  QByteArray rec = QByteArray(VariableNameMax - name.size(), ' ') + name;
  for (int n : {v.Line, v.Start, v.Extent, v.Number})
    rec += QByteArray::number(Clamp(n, -99999, 999999)).rightJustified(6, ' ');
  return rec;
}

QByteArray FormatUnitsRecord(const VOTUnits& u) {
  // The record is one unit letter ('I' inches, else 'C'), then two margins clamped to fit five
  // columns each. This is the layout ReadVOTTail takes apart with mid(1,5) and mid(6,5).
  QByteArray rec(1, u.Inches ? 'I' : 'C');
  for (int n : {u.HeaderMargin, u.FooterMargin})
    rec += QByteArray::number(Clamp(n, -9999, 99999)).rightJustified(5, ' ');
  return rec;
}

QString VOTComment(bool insertPointsHidden) {
  // The character after the title is the version that VOTVersion reads back at index 24; the last
  // flag is 'T' when insert points are hidden.
  return QLatin1String(VOTTitle) + QLatin1Char('3') + QLatin1Char(insertPointsHidden ? 'T' : 'F');
}

bool IsVOTComment(const QString& comment) { return comment.left(24) == QLatin1String(VOTTitle); }

// A comment too short to hold a version character counts as version 1.
QChar VOTVersion(const QString& comment) { return comment.size() < 25 ? QChar(u'1') : comment[24]; }

void AddEmptyPagePlaceholders(const VOTParts& parts) {
  // Only non-null parts that are empty get the placeholder paragraph. Header and footer are never
  // given one. RemoveEmptyPagePlaceholders undoes this after reading.
  for (TWPRTFTextIo* e : {parts.Body, parts.Page0, parts.Page0Temp, parts.EvalText, parts.VarsText}) {
    if (!e || !e->IsEmpty()) continue;
    e->Clear();
    e->PrepareImportMaps(nullptr);
    AppendText(e, QLatin1String(EmptyPagePlaceholder), e->CurrentAttr);
    e->NoteTextChanged();
  }
}

void RemoveEmptyPagePlaceholders(const VOTParts& parts) {
  for (TWPRTFTextIo* e : {parts.Body, parts.Page0, parts.Page0Temp, parts.EvalText, parts.VarsText})
    if (e && IsPlaceholderOnly(e)) e->Clear();
}

void WriteVOT(QIODevice* out, const VOTParts& parts) {
  // The five main parts are written first and always in this order, with no length or gap, as
  // ReadRtfPart reads them. The header and footer follow only when they hold text, each behind a
  // six-byte tag. Then come up to VariableCapacity variable records, stopping at the first empty
  // name. The units record is always written last.
  for (TWPRTFTextIo* e : {parts.Body, parts.Page0, parts.Page0Temp, parts.EvalText, parts.VarsText}) WriteRtf(out, e);
  if (parts.Header && !parts.Header->IsEmpty()) {
    WriteBytes(out, "{HEAD}");
    WriteRtf(out, parts.Header);
  }
  if (parts.Footer && !parts.Footer->IsEmpty()) {
    WriteBytes(out, "{FOOT}");
    WriteRtf(out, parts.Footer);
  }
  if (parts.Variables) {
    const int n = std::min<int>(int(parts.Variables->size()), VariableCapacity);
    for (int i = 0; i < n; ++i) {
      const TPage0Variable& v = (*parts.Variables)[size_t(i)];
      if (v.Name.isEmpty()) break;
      WriteBytes(out, FormatVariableRecord(v));
    }
  }
  WriteBytes(out, FormatUnitsRecord(parts.Units ? *parts.Units : VOTUnits()));
}

bool ReadRtfPart(QIODevice* in, TWPRTFTextIo* engine) {
  engine->Clear();
  const QString format = engine->TextLoadFormat;
  engine->TextLoadFormat = QString();
  const qint64 start = in->pos();
  bool ok = false;
  // Only an RTF document is a part: anything else would swallow the rest.
  char head[5] = {};
  // The five-byte peek does not consume input, so a part that is not RTF leaves the stream where
  // it was.
  if (in->peek(head, 5) == 5 && QByteArray(head, 5) == "{\\rtf") {
    try {
      engine->LoadFromStream(in);
      // A part cut short keeps what it held, as it always did.
      ok = engine->LastIOResult == ioOK || engine->LastIOResult == ioIncomplete;
    } catch (...) {
      ok = false;
    }
  }
  engine->TextLoadFormat = format;
  if (!ok) {
    // A failed part leaves the engine empty, and TextLoadFormat has already been restored.
    engine->Clear();
    if (in->pos() == start) return false;
  }
  return ok;
}

void TakeVariableFonts(TWPRTFTextIo* varsText, std::vector<TPage0Variable>& vars) {
  // Number is a 1-based paragraph of the variables text: Number 3 takes the third paragraph. The
  // brace font comes from its character 0 and the name font from character 1. ScriptPos is 1 for
  // subscript, else 2 for superscript, else 0.
  std::vector<TParagraph*> pars;
  for (TParagraph* p = varsText->FirstPar; p; p = p->Next) pars.push_back(p);
  for (TPage0Variable& v : vars) {
    if (v.Number < 1 || v.Number > int(pars.size())) continue;  // a number from a file: no such line
    const TParagraph* par = pars[size_t(v.Number - 1)];
    bool found = false;
    const TAttr brace = AttrAt(par, 0, found);
    if (found) v.BraceFont = brace;
    const TAttr name = AttrAt(par, 1, found);
    if (found) {
      v.NameFont = name;
      v.ScriptPos = name.Has(afsSub) ? 1 : name.Has(afsSuper) ? 2 : 0;
    }
  }
}

void ReadVOTTail(QIODevice* in, const VOTParts& parts) {
  // The body has already been read by the caller. After the first part that fails, the rest are
  // cleared without reading, because nothing marks where the next part would begin.
  bool ok = true;
  for (TWPRTFTextIo* e : {parts.Page0, parts.Page0Temp, parts.EvalText, parts.VarsText}) {
    if (ok) ok = ReadRtfPart(in, e);
    else e->Clear();
  }
  if (!ok) {
    RemoveEmptyPagePlaceholders(parts);
    return;  // a broken part: what follows it cannot be found
  }
  // Header and footer are looked for only in this order, each by a six-byte peek. A footer with no
  // header still matches on the second pass.
  for (auto [mark, store] : {std::pair{"{HEAD}", parts.Header}, std::pair{"{FOOT}", parts.Footer}}) {
    const QByteArray six = in->peek(6);
    if (six != mark) continue;
    in->read(6);
    if (store) {
      if (!ReadRtfPart(in, store)) {
        RemoveEmptyPagePlaceholders(parts);
        return;
      }
    }
  }
  std::vector<TPage0Variable> vars;
  QByteArray last;
  for (;;) {
    // Fixed-size records are read until a read comes back short; that short remainder is taken as
    // the units record. Records beyond VariableCapacity are still read, so the loop reaches that
    // remainder.
    QByteArray rec = in->read(VariableRecordSize);
    if (rec.size() < VariableRecordSize) {
      last = rec;
      break;
    }
    if (int(vars.size()) >= VariableCapacity) continue;  // further records are not stored
    TPage0Variable v;
    v.Name = fromAnsi(rec.left(VariableNameMax)).trimmed();
    int* fields[] = {&v.Line, &v.Start, &v.Extent, &v.Number};
    // A field that is not a number stops the parse, leaving it and the fields after it as the
    // record was constructed.
    for (int f = 0; f < 4; ++f)
      if (!FieldNumber(rec.mid(VariableNameMax + 6 * f, 6), *fields[f])) break;
    vars.push_back(v);
  }
  // A record with an empty name would end the table early: such records go.
  std::erase_if(vars, [](const TPage0Variable& v) { return v.Name.isEmpty(); });
  TakeVariableFonts(parts.VarsText, vars);
  if (parts.Variables) *parts.Variables = std::move(vars);
  // With no remainder the units are left untouched. Otherwise any first byte but 'I' means
  // centimetres, and a margin that does not parse becomes 0.
  if (!last.isEmpty() && parts.Units) {
    VOTUnits& u = *parts.Units;
    u.Inches = last[0] == 'I';
    u.HeaderMargin = u.FooterMargin = 0;
    int n = 0;
    if (FieldNumber(last.mid(1, 5), n)) u.HeaderMargin = n;
    if (FieldNumber(last.mid(6, 5), n)) u.FooterMargin = n;
  }
  RemoveEmptyPagePlaceholders(parts);
}

// ---- Older layout ----

bool HasOldLayoutSeparator(TWPRTFTextIo* body) {
  for (TParagraph* p = body->FirstPar; p; p = p->Next)
    if (ParText(p) == QLatin1String(OldLayoutSeparator)) return true;
  return false;
}

bool IsOldLayoutBody(QIODevice* in, TWPRTFTextIo* body) {
  // This is an old-layout body only when a separator paragraph was read into the body and the
  // stream does not go on with another RTF part.
  return HasOldLayoutSeparator(body) && in->peek(5) != "{\\rtf";
}

// The old layout splits the body at separator paragraphs. Text before the first goes to Page0, the
// next three sections go to Page0Temp, EvalText and VarsText, the fourth section holds the
// variables, and the body is what follows the fifth. A "nothing on page zero" paragraph anywhere
// means only what follows the second separator is kept as body. Two adjacent separators leave that
// part untouched.
void ExtractPageZero(const VOTParts& parts) {
  TWPRTFTextIo* body = parts.Body;
  if (parts.Variables) parts.Variables->clear();
  bool nothing = false;
  for (TParagraph* p = body->FirstPar; p; p = p->Next)
    if (ParText(p) == QLatin1String(OldLayoutNothingOnPageZero)) nothing = true;
  const std::vector<TParagraph*> seps = Separators(body);
  if (seps.empty()) return;
  auto before = [](TParagraph* p) { return p ? p->Prev : nullptr; };
  if (!nothing && seps[0] != body->FirstPar) MoveSection(body, body->FirstPar, before(seps[0]), parts.Page0);
  TParagraph* bodyStart = nullptr;
  if (nothing) {
    if (seps.size() >= 2) bodyStart = seps[1]->Next;
  } else {
    TWPRTFTextIo* sections[] = {parts.Page0Temp, parts.EvalText, parts.VarsText};
    for (size_t i = 0; i < 3 && i + 1 < seps.size(); ++i)
      if (seps[i]->Next != seps[i + 1]) MoveSection(body, seps[i]->Next, before(seps[i + 1]), sections[i]);
    // Two lines per variable between the fourth and the fifth separator.
    if (seps.size() >= 4) {
      std::vector<TPage0Variable> vars;
      TParagraph* end = seps.size() >= 5 ? seps[4] : nullptr;
      // Each variable is a name paragraph followed by a number paragraph. A pair that would reach
      // the fifth separator or the end is not read.
      for (TParagraph* p = seps[3]->Next; p && p != end && p->Next && p->Next != end; p = p->Next->Next) {
        if (int(vars.size()) >= VariableCapacity) break;
        TPage0Variable v;
        v.Name = ParText(p).left(VariableNameMax).trimmed();
        const QByteArray nums = toAnsi(ParText(p->Next));
        int* fields[] = {&v.Line, &v.Start, &v.Extent, &v.Number};
        const int cols[][2] = {{0, 8}, {8, 8}, {16, 8}, {24, 4}};
        for (int f = 0; f < 4; ++f)
          if (!FieldNumber(nums.mid(cols[f][0], cols[f][1]), *fields[f])) v.Name.clear();
        if (!v.Name.isEmpty()) vars.push_back(v);
      }
      TakeVariableFonts(parts.VarsText, vars);
      if (parts.Variables) *parts.Variables = std::move(vars);
    }
    if (seps.size() >= 5) bodyStart = seps[4]->Next;
  }
  // The body is what follows the last separator taken; without one, nothing.
  TWPRTFTextIo rest;
  // rest carries the body's header into the RTF written for the reload. The reload clears the body
  // first, so Comment and Subject are saved beforehand and set again afterwards.
  rest.Header.Assign(body->Header);
  if (bodyStart) MoveSection(body, bodyStart, body->LastParagraph(), &rest);
  const QString comment = body->Header.Comment, subject = body->Header.Subject;
  if (bodyStart) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    WriteRtf(&out, &rest);
    out.close();
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    ReadRtfPart(&in, body);
  } else {
    body->Clear();
  }
  body->Header.Comment = comment;
  body->Header.Subject = subject;
  // Placeholders are removed only when an EvalText engine was given.
  if (parts.EvalText) RemoveEmptyPagePlaceholders(parts);
}

int ReadDocumentBody(QIODevice* in, bool emptyFile, TWPRTFTextIo* body, const QString& extension,
                     const QString& loadFormat) {
  // Running out of memory gives ErrMemoryFull and any other exception gives ErrPermissionDenied. A
  // result that is neither ioOK nor ioIncomplete also counts as failure, except for an empty file.
  // Afterwards the load format is reset to "AUTO" whatever was passed in.
  body->TextLoadFormat = loadFormat;
  body->IOExtension = extension;
  int error = 0;
  try {
    body->LoadFromStream(in);
  } catch (const std::bad_alloc&) {
    error = ErrMemoryFull;
  } catch (...) {
    error = ErrPermissionDenied;
  }
  // A document cut short loads what it holds; the engine's result says so.
  if (error == 0 && !emptyFile && body->LastIOResult != ioOK && body->LastIOResult != ioIncomplete)
    error = ErrPermissionDenied;
  body->IOExtension.clear();
  body->TextLoadFormat = QStringLiteral("AUTO");
  return error;
}

int ReadDocumentParts(QIODevice* in, const QString& comment, const VOTParts& parts) {
  // A non-digit version gives ErrInvalidFormat, and a version above 3 gives ErrNewerVersion;
  // nothing more is read in either case.
  const QChar version = VOTVersion(comment);
  if (!version.isDigit()) return ErrInvalidFormat;
  if (version.digitValue() > 3) return ErrNewerVersion;
  if (IsOldLayoutBody(in, parts.Body)) ExtractPageZero(parts);
  else ReadVOTTail(in, parts);
  return 0;
}

QByteArray OldLayoutBodyAsRtf(TWPRTFTextIo* source) {
  const std::vector<TParagraph*> seps = Separators(source);
  // An empty array means there are fewer than five separators or nothing after the fifth.
  if (seps.size() < 5 || !seps[4]->Next) return QByteArray();
  TWPRTFTextIo part;
  MoveSection(source, seps[4]->Next, source->LastParagraph(), &part);
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  WriteRtf(&out, &part);
  return bytes;
}

// ---- Old text-mode documents ----

bool IsOldTXTDocument(const QString& fileName, const QByteArray& bytes) {
  // The file must end in .TXT and hold the four header bytes. It must then end with 0x1A or be a
  // whole number of 128-byte blocks, so a 256-byte file qualifies.
  if (!fileName.endsWith(QLatin1String(".TXT"), Qt::CaseInsensitive)) return false;
  if (bytes.size() < 4) return false;  // not even the header: plain text
  return bytes.endsWith('\x1A') || bytes.size() % 128 == 0;
}

namespace {

// One text of the file from pos up to the terminator (or the end).
void ParseOldText(const QByteArray& bytes, qsizetype& pos, char terminator, std::vector<OldTxtParagraph>& out) {
  // A byte 0x00 ends the run and takes the next byte as the attribute of the runs that follow; the
  // attribute carries over paragraph ends until the next 0x00. A CR ends the paragraph. A new
  // paragraph always keeps its first run even when empty, so a lone CR still makes a paragraph.
  // pos is left just past the terminator for the next call.
  OldTxtRun run;
  bool newParagraph = true;
  auto addRun = [&](bool endParagraph) {
    if (newParagraph) out.emplace_back();
    if (!run.Text.isEmpty() || newParagraph) out.back().push_back(run);
    run.Text.clear();
    newParagraph = endParagraph;
  };
  bool pending = false;  // the run holds something not yet added
  while (pos < bytes.size()) {
    const uint8_t b = uint8_t(bytes[pos++]);
    if (b == uint8_t(terminator)) break;
    if (b == 0x00) {
      addRun(false);
      pending = false;
      if (pos < bytes.size()) run.Attr = uint8_t(bytes[pos++]);
      continue;
    }
    if (b == 0x0D) {
      addRun(true);
      pending = false;
      continue;
    }
    // These bytes are dropped, and 0xB3 becomes a blank. Every other byte is converted on its own
    // through the OEM code page.
    if (b == 0x11 || b == 0xCD || b == 0xF0) continue;
    if (b == 0x0A) continue;  // the CR ends the line
    pending = true;
    if (b == 0xB3) run.Text += QLatin1Char(' ');
    else run.Text += fromOem(QByteArray(1, char(b)));
  }
  if (pending) addRun(true);  // a last run with no terminator is kept
}

}  // namespace

// Bytes 2 and 3 give the width and the line count, and bytes 0 and 1 are not read. Page zero runs
// up to ESC and the body up to 0x1A. Without an ESC, page zero takes all the text and the body
// stays empty.
bool ParseOldTXT(const QByteArray& bytes, OldTxtDocument& doc) {
  doc = OldTxtDocument();
  if (bytes.size() < 4) return false;
  doc.Width = uint8_t(bytes[2]);
  doc.Lines = uint8_t(bytes[3]);
  qsizetype pos = 4;
  ParseOldText(bytes, pos, '\x1B', doc.Page0);
  ParseOldText(bytes, pos, '\x1A', doc.Body);
  return true;
}

void FillOldText(TWPRTFTextIo* engine, const std::vector<OldTxtParagraph>& text, const TAttr& base) {
  engine->Clear();
  engine->PrepareImportMaps(nullptr);
  bool first = true;
  for (const OldTxtParagraph& par : text) {
    // Paragraphs are joined by character 13, with none before the first. Attribute bits 0x01,
    // 0x02, 0x20 and 0x40 add subscript, superscript, underline and bold; 0x41 gives bold
    // subscript. Other bits are ignored.
    if (!first) engine->AppendChar(base, 13, nullptr);
    first = false;
    for (const OldTxtRun& run : par) {
      TAttr a = base;
      if (run.Attr & 0x01) a.Style |= afsSub;
      if (run.Attr & 0x02) a.Style |= afsSuper;
      if (run.Attr & 0x20) a.Style |= afsUnderline;
      if (run.Attr & 0x40) a.Style |= afsBold;
      AppendText(engine, run.Text, a);
    }
  }
  engine->NoteTextChanged();
  engine->ReformatAll();
}
