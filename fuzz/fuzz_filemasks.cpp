// libFuzzer target for the file browser's text readers: the bytes up to the
// first NUL are a mask list, the rest a name matched against it and a date
// read back as the file list reads its date columns. Nothing may crash or
// hang, and the parsed masks parse again to themselves.
// Runs with make fuzz; make test replays its corpus.
// Links: velmora_printing
#include <QString>
#include <cstdint>

#include "printing/filelist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
  const qsizetype cut = all.indexOf('\0');
  const QString maskText = QString::fromUtf8(cut < 0 ? all : all.left(cut));
  const QString rest = cut < 0 ? QString() : QString::fromUtf8(all.mid(cut + 1));
  QStringList masks;
  ParseMaskList(maskText, masks, true, false);
  QStringList again;
  ParseMaskList(masks.join(u';'), again, true, false);
  // Masks that hold blanks at their ends or ";" cannot come back whole; the rest must.
  bool plain = true;
  for (const QString& m : masks) plain = plain && m == m.trimmed() && !m.isEmpty();
  if (plain && again != masks) __builtin_trap();
  (void)MatchesMaskList(rest, masks, true, false);
  (void)MatchesMaskList(rest, masks, false, true);
  double when = 0;
  (void)DateTimeFromText(rest, when);
  QStringList folders;
  ParseFolderList(folders, rest);
  return 0;
}
