// The grid's layouts in the registry of the current user (see vogrid.h).
//
// Under RegistryKey\<version>\<RegistrySection> the grid keeps, per screen
// size W x H, the number of lines per row ("LinesPerRowWxH") and, per number
// of lines n, the fields shown in order ("LinenFields") with their widths
// ("LinenWidthsWxH"), each a comma text. A restore falls back to older minor
// versions of the same layout version and writes what it found back under the
// current one. An older layout kept "Fields" and "WidthsWxH" for one line.
#include <QGuiApplication>
#include <QScreen>

#include "controls/vogrid.h"
#include "platform/registry.h"

namespace {

QString ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize s = screen ? screen->geometry().size() : QSize(0, 0);
  return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

QString VersionKey(const QString& key, int major, int minor) {
  QString v = QString::number(major);
  if (minor > 0) v += u'.' + QString::number(minor);
  return key + u'\\' + v;
}

// Items joined by ","; an item holding a blank or control character, a quote
// or a comma is quoted with its quotes doubled; one empty item is "".
QString CommaText(const QStringList& items) {
  if (items.size() == 1 && items[0].isEmpty()) return QStringLiteral("\"\"");
  QStringList out;
  for (const QString& item : items) {
    bool quote = false;
    for (QChar c : item) quote = quote || c.unicode() <= u' ' || c == u'"' || c == u',';
    out << (quote ? u'"' + QString(item).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"' : item);
  }
  return out.join(u',');
}

QStringList FromCommaText(const QString& text) {
  QStringList out;
  qsizetype i = 0;
  const qsizetype n = text.size();
  auto skipBlanks = [&] {
    while (i < n && text[i].unicode() <= u' ') ++i;
  };
  skipBlanks();
  while (i < n) {
    QString item;
    if (text[i] == u'"') {
      ++i;
      while (i < n) {
        if (text[i] == u'"') {
          if (i + 1 < n && text[i + 1] == u'"') {
            item += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      while (i < n && text[i] != u',' && text[i].unicode() > u' ') item += text[i++];
    }
    out << item;
    skipBlanks();
    if (i < n && text[i] == u',') {
      ++i;
      skipBlanks();
      if (i >= n) out << QString();
    }
  }
  return out;
}

int ReadNumber(const Registry& reg, const QString& name, int def) {
  if (!reg.ValueExists(name)) return def;
  QString text;
  try {
    text = reg.GetDataType(name) == RegDataType::Integer ? QString::number(reg.ReadInteger(name)) : reg.ReadString(name);
  } catch (...) {
    return def;
  }
  bool ok = false;
  const int v = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toInt(&ok, 16) : text.toInt(&ok);
  return ok ? v : def;
}

}  // namespace

void TVODBGrid::SaveLayout(bool withLinesPerRow) {
  if (RegistryKey.isEmpty() || RegistrySection.isEmpty()) return;
  Registry reg;
  try {
    if (reg.OpenKey(VersionKey(RegistryKey, LayoutVersion, LayoutVersionMinor) + u'\\' + RegistrySection, true)) {
      const QString size = ScreenSize();
      if (withLinesPerRow) reg.WriteString(QStringLiteral("LinesPerRow") + size, QString::number(GetLinesPerRow()));
      const int n = GetLinesPerRow();
      if (n >= 1 && n <= MaxLinesPerRow()) {
        QStringList fields, widths;
        for (int i = 0; i < ColumnFields.size(); ++i) {
          if (!ColumnShownForLines(i, n)) continue;
          fields << ColumnFields[i];
          widths << (i < RealColumnWidths.size() ? RealColumnWidths[i] : QString());
        }
        const QString line = QStringLiteral("Line") + QString::number(n);
        reg.WriteString(line + QStringLiteral("Fields"), CommaText(fields));
        reg.WriteString(line + QStringLiteral("Widths") + size, CommaText(widths));
      }
    }
  } catch (...) {
  }
  if (!(GetOptions() & ControlTypes::dgSaveLayout)) SetOptions(GetOptions() | ControlTypes::dgSaveLayout);
}

bool TVODBGrid::RestoreLayout(bool withLinesPerRow) {
  if (RegistryKey.isEmpty() || RegistrySection.isEmpty()) return false;
  auto pad = [this] {
    for (QStringList* list : {&ColumnTitleVars, &ColumnFieldNames, &ColumnFieldLines, &ColumnVisibleIF})
      while (list->size() < ColumnFields.size()) list->append(QString());
  };
  pad();
  Registry reg;
  QString found;
  for (int m = LayoutVersionMinor; m >= 0 && found.isEmpty(); --m) {
    const QString key = VersionKey(RegistryKey, LayoutVersion, m);
    if (reg.OpenKeyReadOnly(u'\\' + key) && reg.HasSubKeys()) found = key;
    reg.CloseKey();
  }
  if (found.isEmpty()) return false;
  if (!reg.OpenKeyReadOnly(u'\\' + found + u'\\' + RegistrySection)) {
    // The version holds layouts, but none of this grid: nothing to apply.
    LayoutChanged();
    pad();
    SaveLayout(true);
    return true;
  }
  const QString size = ScreenSize();
  if (withLinesPerRow) linesPerRow_ = ReadNumber(reg, QStringLiteral("LinesPerRow") + size, linesPerRow_);
  const int n = linesPerRow_;
  if (n >= 1 && n <= MaxLinesPerRow()) {
    QString fieldsName = QStringLiteral("Line%1Fields").arg(n);
    QString widthsName = QStringLiteral("Line%1Widths").arg(n) + size;
    if (n == 1 && reg.ReadString(fieldsName).isEmpty()) {
      fieldsName = QStringLiteral("Fields");
      widthsName = QStringLiteral("Widths") + size;
    }
    const QStringList fields =
        reg.ValueExists(fieldsName) ? FromCommaText(reg.ReadString(fieldsName)) : ColumnFields;
    const QStringList widths =
        reg.ValueExists(widthsName) ? FromCommaText(reg.ReadString(widthsName)) : RealColumnWidths;
    for (int i = 0; i < fields.size(); ++i) {
      const int p = ColumnIndexOfField(fields[i], n);
      if (p < 0) continue;
      // A width list shorter than the field list leaves the width as it was.
      if (i < widths.size()) {
        while (RealColumnWidths.size() <= p) RealColumnWidths << QString();
        RealColumnWidths[p] = widths[i];
      }
      if (i < ColumnFields.size() && p != i) MoveEntry(p, i);
    }
  }
  LayoutChanged();
  pad();
  SaveLayout(true);
  return true;
}
