// The rich-text memos of the control set, on the editor control. Their font
// follows their parent's unless ParentFont is cleared; a zoom sizes the
// editor's current font.
#pragma once

#include <functional>

#include "controls/vocontrol.h"
#include "docengine/editor/wprichtext.h"

class TVOMemo : public TWPCustomRichText, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  VO_PARAMS
  VO_EVENT_PAIR(Key)
  VO_EVENT_PAIR(Enter)
  VO_EVENT_PAIR(Exit)
  Q_PROPERTY(bool ParentFont MEMBER ParentFont)
 public:
  explicit TVOMemo(QWidget* parent = nullptr) : TWPCustomRichText(parent), VOControl(this) { ParentFont = true; }
  std::function<void(QObject* memo, const QString& target)> OnHyperlinkClick;
  std::function<void(QObject* memo)> OnTextChange;
};

class TVODBMemo : public TWPCustomRichText, public VOControl {
  Q_OBJECT
  VO_CONTROL_PROPERTIES
  Q_PROPERTY(QString DataField MEMBER DataField)
  Q_PROPERTY(QString DataSource MEMBER DataSource)
  VO_PARAMS
  VO_EVENT_PAIR(Key)
  VO_EVENT_PAIR(Enter)
  VO_EVENT_PAIR(Exit)
  Q_PROPERTY(bool ParentFont MEMBER ParentFont)
  Q_PROPERTY(bool ShowPageBreak MEMBER ShowPageBreak)
 public:
  explicit TVODBMemo(QWidget* parent = nullptr) : TWPCustomRichText(parent), VOControl(this) { ParentFont = true; }
  QString DataField, DataSource;
  bool ShowPageBreak = false;
  std::function<void(QObject* memo, const QString& target)> OnHyperlinkClick;
  std::function<void(QObject* memo)> OnTextChange;
};
