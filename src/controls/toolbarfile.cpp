// Reading toolbar files (see toolbar.h). Every count and the height come as
// four ASCII characters; nothing is allocated from them, and a stream that
// runs short raises, so a damaged file gives its message and never more.
#include <QByteArray>

#include "controls/toolbar.h"
#include "platform/componentclasses.h"

namespace {

const char kSignature[] = ":-)VOToolbarFile";

[[noreturn]] void Fail(const char* message) { throw EInOutError(QString::fromLatin1(message)); }
[[noreturn]] void Unrecognised() { Fail("Unrecognised file format"); }

int ReadNumber(const QByteArray& bytes, qsizetype& pos) {
  if (bytes.size() - pos < 4) Unrecognised();
  bool ok = false;
  const int n = bytes.mid(pos, 4).trimmed().toInt(&ok, 10);
  if (!ok) Unrecognised();
  pos += 4;
  return n;
}

// The class library's plain label gives way to the control set's.
QObject* ReplacePlainLabel(QObject* control, QWidget* panel) {
  auto* plain = qobject_cast<TLabel*>(control);
  if (!plain) return control;
  auto* label = new TVOLabel(panel);
  label->setText(plain->text());
  label->AutoSize = plain->AutoSize;
  label->setWordWrap(plain->wordWrap());
  label->setFont(plain->font());
  label->SetAlignment(plain->GetAlignment());
  label->setGeometry(plain->geometry());
  label->setToolTip(plain->toolTip());
  label->setEnabled(plain->isEnabled());
  label->VoSetVisible(plain->VoVisible());
  label->Tag = plain->Tag;
  label->Transparent = plain->Transparent;
  label->Color = plain->Color;
  label->Align = plain->Align;
  const QString name = plain->objectName();
  delete plain;
  label->setObjectName(name);
  return label;
}

// One control of a sub-panel: its own class when that reads it, else the
// first fallback class that does; nullptr when none does.
QObject* ReadControl(const StreamObject& image, TVOToolSubPanel* panel) {
  if (QObject* c = CreateComponent(image.ClassName, panel)) {
    try {
      ReadComponent(image, c, StreamMode::Strict);
      return ReplacePlainLabel(c, panel);
    } catch (const Exception&) {
      delete c;
    }
  }
  for (const QString& cls : ToolbarFallbackClasses()) {
    QObject* c = CreateComponent(cls, panel);
    if (!c) continue;
    try {
      ReadComponent(image, c, StreamMode::Strict);
      return c;
    } catch (const Exception&) {
      delete c;
    }
  }
  return nullptr;
}

}  // namespace

void TVOToolbar::LoadFromBytes(const QByteArray& bytes) {
  if (bytes.size() < 24) Fail("Permission was denied when accessing the Toolbar file");
  const char version = bytes[20];
  if (version < '0' || version > '9') Fail("The file requested is not a Velmora Vivede Toolbar file");
  if (version > '3') Fail("The toolbar file requested was generated with a newer version of Velmora Vivede");
  if (!bytes.startsWith(kSignature)) Fail("The file requested is not a Velmora Vivede Toolbar file");

  Clear();
  qsizetype pos = 24;
  const int height = ReadNumber(bytes, pos);
  NormalHeight = qMax(0, height);
  resize(width(), NormalHeight);
  OriginalGeometry = TOriginalGeometry();
  const int panels = ReadNumber(bytes, pos);

  struct Reading {
    TVOToolbar* Bar;
    explicit Reading(TVOToolbar* bar) : Bar(bar) { Bar->ReadingFile = true; }
    ~Reading() { Bar->ReadingFile = false; }
  };
  {
    Reading reading(this);
    for (int i = 0; i < panels; ++i) {
      TVOToolSubPanel* panel = AddSubPanel(QStringLiteral("MyTemporaryPanelNameButNotForLong"), 999);
      try {
        ReadComponentFromBytes(bytes, pos, panel, StreamMode::Strict);
      } catch (const Exception&) {
        delete panel;
        Unrecognised();
      }
      panel->Merged = panel->OverWritten = false;
      const int controls = ReadNumber(bytes, pos);
      for (int c = 0; c < controls; ++c) {
        StreamObject image;
        try {
          image = ReadComponentImage(bytes, pos);
        } catch (const EStreamError&) {
          Unrecognised();  // where the control ends is not known, so nothing after it is
        }
        if (QObject* control = ReadControl(image, panel); control && control->isWidgetType()) {
          auto* w = static_cast<QWidget*>(control);
          if (ControlVisible(w)) w->show();
        }
      }
    }
  }
  LayoutSubPanels();
}
