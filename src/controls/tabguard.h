// Tab sets and page controls whose change a program may refuse: Qt reports a
// change after the fact, so the old tab is put back, `before` asked, and the
// new one taken again only when it allows; then `after` runs. A change made
// while settling, or once the context or the tabs are gone, is only noted.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

template <typename Tabs>
void GuardTabChanges(QObject* context, Tabs* tabs, std::function<bool(QWidget*)> before,
                     std::function<void(QWidget*)> after) {
  struct TabState {
    int Last = -1;
    bool Settling = false;
  };
  auto state = std::make_shared<TabState>();
  state->Last = tabs->currentIndex();
  QPointer<QObject> owner(context);
  QPointer<Tabs> guard(tabs);
  QObject::connect(tabs, &Tabs::currentChanged, context,
                   [owner, guard, state, before = std::move(before), after = std::move(after)](int now) {
                     if (state->Settling || !owner || !guard) {
                       state->Last = now;
                       return;
                     }
                     const int was = state->Last;
                     if (was >= 0 && now >= 0 && was != now) {
                       state->Settling = true;
                       guard->setCurrentIndex(was);
                       state->Settling = false;
                       state->Last = was;
                       const bool allow = before(guard);
                       if (!owner || !guard || !allow || now >= guard->count()) return;
                       state->Settling = true;
                       guard->setCurrentIndex(now);
                       state->Settling = false;
                     }
                     state->Last = now;
                     after(guard);
                   });
}
