// An RTF document as other word processors write one, of about a given size:
// a font and colour table, a header and a footer with the page number (a PAGE
// field), paragraphs with bold, italic and coloured runs, accented letters in
// "\'" escapes and CJK characters in "\u", and a table of three cells every
// forty paragraphs. The RTF benchmarks read it and print it to PDF, and hand
// the same file to the peer (LibreOffice headless) when it is installed.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

inline QByteArray ForeignRtf(qint64 bytes) {
  QByteArray out;
  out.reserve(int(bytes + 4096));
  out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\n"
         "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset0 Times New Roman;}"
         "{\\f2\\fmodern\\fcharset0 Courier New;}}\n"
         "{\\colortbl;\\red0\\green0\\blue0;\\red192\\green0\\blue0;\\red0\\green0\\blue160;}\n"
         "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\n"
         "{\\header\\pard\\qc\\plain\\f0\\fs18 A generated report for the benchmarks\\par}\n"
         "{\\footer\\pard\\qr\\plain\\f0\\fs18 Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\n";
  int n = 0;
  while (out.size() < bytes) {
    ++n;
    if (n % 40 == 0) {
      out += "\\trowd\\trgaph108\\trleft0"
             "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
             "\\cellx3000"
             "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
             "\\cellx6000"
             "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10"
             "\\cellx9000\n";
      for (int c = 0; c < 3; ++c)
        out += "\\pard\\intbl\\qc\\plain\\f0\\fs20 cell " + QByteArray::number(c) + " of row " + QByteArray::number(n) +
               "\\cell\n";
      out += "\\row\n";
      continue;
    }
    out += "\\pard\\plain\\f1\\fs24\\sa120";
    if (n % 3 == 0) out += "\\li720";
    out += " Paragraph " + QByteArray::number(n) +
           " of the report holds plain text, {\\b bold words} and a r\\'e9sum\\'e9 with caf\\'e9 cr\\'e8me, "
           "{\\i\\cf2 italic red text}, \\u20013?\\u25991? characters and a price of 12 \\'80; "
           "{\\f2\\fs18\\ul underlined code} ends the paragraph.\\par\n";
  }
  out += "}";
  return out;
}

// The peer: LibreOffice's converter, when installed (never needed by tests).
class OfficePeer {
 public:
  OfficePeer() {
    program_ = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (program_.isEmpty()) return;
    profile_ = std::make_unique<QTemporaryDir>();
    // The first run sets up the profile; it is not measured.
    startup_ = Convert(QByteArrayLiteral("{\\rtf1 x}"), QStringLiteral("pdf"));
    startup_ = std::min(startup_, Convert(QByteArrayLiteral("{\\rtf1 x}"), QStringLiteral("pdf")));
  }
  bool Available() const { return !program_.isEmpty() && startup_ >= 0; }
  static const char* Missing() { return "soffice not installed: the peer is skipped"; }
  // Seconds one conversion of the document takes, start-up subtracted; -1
  // when it failed. The output is checked to exist.
  double Time(const QByteArray& rtf, const QString& format) {
    const double t = Convert(rtf, format);
    return t < 0 ? -1 : std::max(t - startup_, 1e-6);
  }
  double Startup() const { return startup_; }

 private:
  double Convert(const QByteArray& rtf, const QString& format) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("doc.rtf"));
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size()) return -1;
    f.close();
    QProcess p;
    QElapsedTimer timer;
    timer.start();
    p.start(program_, {QStringLiteral("-env:UserInstallation=file://") + profile_->path(), QStringLiteral("--headless"),
                       QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), dir.path(), in});
    if (!p.waitForFinished(1800000) || p.exitCode() != 0) return -1;
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!QFile::exists(dir.filePath(QStringLiteral("doc.") + format))) return -1;
    return seconds;
  }

  QString program_;
  std::unique_ptr<QTemporaryDir> profile_;
  double startup_ = -1;
};
