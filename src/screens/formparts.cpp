// The page and image list of screen files (see formparts.h).
#include "screens/formparts.h"

#include <QTabWidget>

void TTabSheet::Loaded() {
  auto* pages = qobject_cast<QTabWidget*>(pageControl_ ? pageControl_ : parentWidget());
  // A page never goes into a page control that lies on the page itself.
  if (!pages || pages->indexOf(this) >= 0 || isAncestorOf(pages)) return;
  pages->addTab(this, Caption);
  if (!TabVisible) pages->setTabVisible(pages->indexOf(this), false);
}

void TImageList::Assign(const TImageList& other) {
  Width = other.Width;
  Height = other.Height;
  AllocBy = other.AllocBy;
  BkColor = other.BkColor;
  Bitmap = other.Bitmap;
}

void RegisterFormPartClasses() {
  RegisterComponentClass<TTabSheet>();
  RegisterComponentClass<TImageList>();
}
