// Toolbar files for the tests, the benchmark and the fuzz seeds, made with our
// own component-stream writer: signature, height, sub-panel count, then per
// sub-panel its stream, its control count and one stream per control.
#pragma once

#include <QByteArray>
#include <QList>

#include "controls/toolbar.h"
#include "platform/componentclasses.h"

struct ToolbarPanelImage {
  QByteArray Panel;
  QList<QByteArray> Controls;
};

inline QByteArray FourDigits(int n) { return QByteArray::number(n).rightJustified(4, '0'); }

inline QByteArray ToolbarFileBytes(int height, const QList<ToolbarPanelImage>& panels,
                                   const QByteArray& signature = ":-)VOToolbarFile v003(-:") {
  QByteArray bytes = signature + FourDigits(height) + FourDigits(int(panels.size()));
  for (const ToolbarPanelImage& p : panels) {
    bytes += p.Panel + FourDigits(int(p.Controls.size()));
    for (const QByteArray& c : p.Controls) bytes += c;
  }
  return bytes;
}

inline QByteArray SubPanelImage(const QString& name, int group, const QString& fileName = QString()) {
  TVOToolSubPanel panel;
  panel.setObjectName(name);
  panel.GroupIndex = group;
  panel.FileName = fileName;
  return WriteComponentToBytes(&panel);
}

// The stream of a control, which is freed.
inline QByteArray ControlImage(QObject* control) {
  const QByteArray bytes = WriteComponentToBytes(control);
  delete control;
  return bytes;
}

// A control of the given class and name, at a place, with its Click pair when
// it has one.
template <typename T>
QByteArray ControlImage(const QString& name, QRect at, int tag = 0) {
  auto* c = new T;
  c->setObjectName(name);
  c->setGeometry(at);
  c->Tag = tag;
  SetEventPair(c, QStringLiteral("Click"), {name + QStringLiteral(".PRX"), QStringLiteral("GO")});
  return ControlImage(c);
}
