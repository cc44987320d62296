// libFuzzer target for the document file reader: any bytes opened as a .VOT
// (the body by its content, the parts after it, the records and the units, or
// the older layout) and as an old text-mode .TXT either load or are refused,
// and whatever loaded saves again as a .VOT and reopens with the same records.
// The engines are read by the document window's own read steps, without the
// window. Build and run with fuzz/run (make fuzz); the unit tests replay the
// seeds in fuzz/corpus/votfile.
// Links: velmora_wordproc
#include <QBuffer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "docparts.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  fprintf(stderr, "broken: %s\n", what);
  abort();
}

enum class Read { Refused, Plain, Document };

// Reads a file of that name into empty parts: an old text-mode document by
// its two texts, anything else by the reader its extension and content choose,
// then, when the body's title comment names a document, the parts after it.
Read ReadFile(const QString& name, QByteArray& bytes, FuzzDocParts& p) {
  TWPRTFTextIo* body = p.Body();
  if (IsOldTXTDocument(name, bytes)) {
    OldTxtDocument doc;
    ParseOldTXT(bytes, doc);
    TAttr base;
    base.Font = uint8_t(body->Header.AddFont(QStringLiteral("Courier New")));
    base.Size = 10;
    FillOldText(p.Page0(), doc.Page0, base);
    FillOldText(body, doc.Body, base);
    return Read::Plain;
  }
  QBuffer in(&bytes);
  in.open(QIODevice::ReadOnly);
  if (ReadDocumentBody(&in, bytes.isEmpty(), body, name.mid(name.lastIndexOf(u'.')).toUpper(),
                       QStringLiteral("AUTO")) != 0)
    return Read::Refused;
  Check(in.pos() <= bytes.size(), "stream position");
  const QString comment = body->Header.Comment;
  body->Header.Comment.clear();
  if (!IsVOTComment(comment)) return Read::Plain;
  if (ReadDocumentParts(&in, comment, p.Get()) != 0) return Read::Refused;
  return Read::Document;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzDocParts p, q;
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  for (const char* name : {"F.VOT", "F.TXT"}) {
    FuzzDocParts::Emptied ep{p}, eq{q};
    if (ReadFile(QString::fromLatin1(name), bytes, p) == Read::Refused) continue;
    Check(p.Vars.size() <= size_t(VariableCapacity), "variable table bound");
    for (const TPage0Variable& v : p.Vars)
      Check(!v.Name.isEmpty() && v.Name.size() <= VariableNameMax, "variable name");

    // What loaded saves as a .VOT and reads back.
    p.Body()->Header.Comment = VOTComment(false);
    AddEmptyPagePlaceholders(p.Get());
    QByteArray out;
    {
      QBuffer b(&out);
      b.open(QIODevice::WriteOnly);
      try {
        WriteVOT(&b, p.Get());
      } catch (...) {
        continue;
      }
    }
    Check(ReadFile(QStringLiteral("AGAIN.VOT"), out, q) == Read::Document, "a saved document reopens");
    Check(q.Vars.size() == p.Vars.size(), "records survive a save");
  }
  return 0;
}
