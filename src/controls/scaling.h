// Zoom of screens, toolbars and their controls. Every scalable control keeps
// the geometry and font size it had at its first zoom (TOriginalGeometry) and
// every later zoom is computed from that record, so zooming back and forth
// never drifts. Right and bottom edges are scaled rather than sizes, so
// controls that touch at 100 % touch at every zoom.
#pragma once

#include "controls/vocontrol.h"

class QWidget;

// Takes the record once: bounds and, when fontSize >= 0, the font size.
void SaveOriginalBounds(const QWidget* control, TOriginalGeometry& geometry, int fontSize);
// Places the control for the percentage; a control with children scales them
// first (ScaleChildControls), a graphic control only moves itself.
void ApplyScale(QWidget* control, const TOriginalGeometry& geometry, int percent, bool graphic = false);
void ApplyScaledBounds(QWidget* control, const TOriginalGeometry& geometry, int percent);
// Scales the children of a container in their order: controls of the set
// through their ScaleTo, toolbars through theirs, sub-panels, pages, gauges and
// plain panels through their own children (their bounds stay); list boxes and
// other widgets stay as they are.
void ScaleChildControls(QWidget* parent, int percent);
// The widgets ScaleChildControls visits: the children of a widget, the pages
// of a page control or notebook, the inside of a scroll panel.
QList<QWidget*> ChildControls(QWidget* parent);
