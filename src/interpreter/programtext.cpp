// Plain-text programs and the lookup of loaded programs by file name.
#include "interpreter/programtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "interpreter/programstore.h"
#include "interpreter/runloop.h"
#include "platform/codec.h"

namespace {

// The file a program name denotes: as given, else in the program folder.
QString ResolveProgramFile(const QString& name) {
  QString n = name;
  n.replace(u'\\', u'/');
  QFileInfo direct(n);
  if (direct.isAbsolute()) return direct.exists() ? direct.absoluteFilePath() : QString();
  const QString dir = QString(Env().DefProgramDir).replace(u'\\', u'/');
  if (!dir.isEmpty()) {
    QFileInfo inFolder(QDir(dir), n);
    if (inFolder.exists()) return inFolder.absoluteFilePath();
  }
  return direct.exists() ? direct.absoluteFilePath() : QString();
}

QString CaptionOf(const QString& path) { return path.toUpper(); }

// A name and the caption of a loaded program agree on the full name, or on the
// file name when the name has no folder.
bool SameProgram(const QString& name, const QString& caption) {
  QString n = QString(name).replace(u'\\', u'/').toUpper();
  if (n == caption) return true;
  auto stem = [](const QString& s) {
    QString base = QFileInfo(s).fileName();
    const int dot = base.lastIndexOf(u'.');
    return dot < 0 ? base : base.left(dot);
  };
  if (!n.contains(u'/')) return stem(n) == stem(caption);
  return stem(n) == stem(caption) && QFileInfo(n).path() == QFileInfo(caption).path();
}

}  // namespace

void ParsePlainProgram(const QStringList& lines, TProgramPanel& panel) {
  panel.Code.clear();
  panel.Labels.clear();
  panel.LabelLines.clear();
  for (const QString& raw : lines) {
    QString line = raw;
    if (line.endsWith(u'\r')) line.chop(1);
    const int tab = line.indexOf(u'\t');
    QString label;
    if (tab > 0) label = line.left(tab).trimmed().toUpper();
    const QString command = tab < 0 ? line : line.mid(tab + 1);
    if (!label.isEmpty()) {
      panel.Labels.append(label);
      panel.LabelLines.append(QString::number(panel.Code.size()));
    }
    panel.Code.append(command);
  }
}

TProgramPanel* FindRunnableProgram(const QString& name) {
  for (const auto& p : Rt().LoadedPrograms)
    if (SameProgram(name, p->Caption)) return p.get();
  return nullptr;
}

TProgramPanel* LoadRunnableProgram(const QString& name) {
  QString upper = name.toUpper();
  // Protected programs come from the program store; plain text is read here.
  if (!upper.endsWith(u".PRG")) {
    const int error = Rt().ErrorCode;
    if (LoadProgramFile(name))
      if (TProgramPanel* loaded = FindLoadedProgram(name)) return loaded;
    Rt().ErrorCode = error;
  }
  QString path = ResolveProgramFile(name);
  if (path.isEmpty() && upper.endsWith(u".PRX")) path = ResolveProgramFile(name.left(name.size() - 4) + ".PRG");
  if (path.isEmpty() && !upper.endsWith(u".PRG") && !upper.endsWith(u".PRX"))
    path = ResolveProgramFile(name + ".PRG");
  // A compiled program file is the program store's; only plain text is read here.
  if (path.isEmpty() || !path.toUpper().endsWith(u".PRG")) {
    Rt().ErrorCode = 2;
    return nullptr;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Rt().ErrorCode = 2;
    return nullptr;
  }
  const QString text = codec::decodePlainText(file.readAll());
  auto panel = std::make_unique<TProgramPanel>();
  ParsePlainProgram(text.split(u'\n'), *panel);
  panel->Caption = CaptionOf(path);
  panel->setObjectName(QStringLiteral("Prx") + QString::number(Rt().LoadedPrograms.size() + 1));
  TProgramPanel* result = panel.get();
  Rt().LoadedPrograms.push_back(std::move(panel));
  return result;
}

void UnloadRunnableProgram(TProgramPanel* program) {
  if (!program || ProgramHeldByLoop(program)) return;
  auto& list = Rt().LoadedPrograms;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == program) {
      list.erase(it);
      return;
    }
}
