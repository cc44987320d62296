// User menu items (see menuitem.h).
#include "controls/menuitem.h"

TVOMenuItem::TVOMenuItem(QObject* owner) : QAction(owner) {
  connect(this, &QAction::triggered, this, [this] {
    if (OnClick) OnClick(this);
  });
}
