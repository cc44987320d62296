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
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "benchsize.h"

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

// The growth of the process's resident memory at its peak since Mark(): the
// kernel's high-water mark is set back to the present size at the mark, after
// the heap has given back what it holds free, so that earlier runs hide nothing.
class PeakMemoryGrowth {
 public:
  void Mark() {
    malloc_trim(0);
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    valid_ = reset.open(QIODevice::WriteOnly) && reset.write("5") == 1;
    reset.close();
    base_ = StatusKb("VmRSS:");
  }
  // Bytes, or -1 when the system cannot tell.
  double Bytes() const {
    const qint64 peak = StatusKb("VmHWM:");
    return valid_ && peak >= 0 && base_ >= 0 ? double(std::max<qint64>(peak - base_, 0)) * 1024.0 : -1.0;
  }

 private:
  static qint64 StatusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
      if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
  }
  bool valid_ = false;
  qint64 base_ = -1;
};

// The peer: LibreOffice's converter, when installed (never needed by tests).
// On a shared machine wall time says more about the neighbours than about the
// program, so the peer is timed by the processor time its process used, as the
// benchmarks' own side is (their CPU column); its wall time is reported too.
class OfficePeer {
 public:
  OfficePeer() {
    program_ = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (program_.isEmpty()) return;
    profile_ = std::make_unique<QTemporaryDir>();
    // The first run sets up the profile; it is not measured.
    Convert(QByteArrayLiteral("{\\rtf1 x}"), QStringLiteral("pdf"));
    if (Convert(QByteArrayLiteral("{\\rtf1 x}"), QStringLiteral("pdf"))) {
      startupCpu_ = lastCpu_;
      startupWall_ = lastWall_;
    }
  }
  bool Available() const { return !program_.isEmpty() && startupCpu_ >= 0; }
  static const char* Missing() { return "soffice not installed: the peer is skipped"; }
  // One conversion of the document: false when it failed (the output is
  // checked to exist). CpuSeconds and WallSeconds then hold its times, the
  // start-up's subtracted.
  bool Run(const QByteArray& rtf, const QString& format) {
    if (!Convert(rtf, format)) return false;
    cpu_ = std::max(lastCpu_ - startupCpu_, 1e-6);
    wall_ = std::max(lastWall_ - startupWall_, 1e-6);
    return true;
  }
  double CpuSeconds() const { return cpu_; }
  double WallSeconds() const { return wall_; }
  double StartupCpu() const { return startupCpu_; }

 private:
  static double ChildrenCpu() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  bool Convert(const QByteArray& rtf, const QString& format) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("doc.rtf"));
    QFile f(in);
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size()) return false;
    f.close();
    QProcess p;
    QElapsedTimer timer;
    const double cpuBefore = ChildrenCpu();
    timer.start();
    p.start(program_, {QStringLiteral("-env:UserInstallation=file://") + profile_->path(), QStringLiteral("--headless"),
                       QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), dir.path(), in});
    if (!p.waitForFinished(1800000) || p.exitCode() != 0) return false;
    lastWall_ = double(timer.nsecsElapsed()) / 1e9;
    lastCpu_ = ChildrenCpu() - cpuBefore;
    return QFile::exists(dir.filePath(QStringLiteral("doc.") + format));
  }

  QString program_;
  std::unique_ptr<QTemporaryDir> profile_;
  double startupCpu_ = -1, startupWall_ = 0;
  double lastCpu_ = 0, lastWall_ = 0;
  double cpu_ = 0, wall_ = 0;
};

// Registers the peer's benchmark at the given sizes, in a measuring run only and
// only where the peer is installed; the peer lives as long as the result.
template <typename Fn>
std::unique_ptr<OfficePeer> RegisterOfficePeer(const char* name, Fn fn, const std::vector<int64_t>& sizes) {
  if (SmallestSizesOnly()) return nullptr;
  auto peer = std::make_unique<OfficePeer>();
  if (!peer->Available()) {
    std::fprintf(stderr, "%s\n", OfficePeer::Missing());
    return nullptr;
  }
  auto* b = benchmark::RegisterBenchmark(name, fn, peer.get());
  for (int64_t size : sizes) b->Arg(size);
  b->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
  return peer;
}

// One benchmark iteration set of the peer: converts doc to format and reports
// its processor time (less start-up) as the iteration's time.
inline void RunOfficePeer(benchmark::State& state, OfficePeer* peer, const QByteArray& doc, const QString& format) {
  double wall = 0;
  for (auto _ : state) {
    if (!peer->Run(doc, format)) {
      state.SkipWithError("the peer failed");
      break;
    }
    state.SetIterationTime(peer->CpuSeconds());
    wall = peer->WallSeconds();
  }
  state.counters["wall_s"] = wall;
  state.counters["startup_cpu_s"] = peer->StartupCpu();
  state.SetBytesProcessed(state.iterations() * doc.size());
}
