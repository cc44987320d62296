// Two classes of the class library that screen files hold besides the control
// set: the page of a page control (TTabSheet) and an image list (TImageList).
//
// A page is read as a child of its page control and takes its place among the
// control's pages once the stream is read (Loaded), in stream order. An image
// list keeps its images as the stream carries them ("Bitmap", binary), so a
// tree view can take them over and a screen written again keeps them.
#pragma once

#include <QString>
#include <QWidget>

#include "controls/vocontrol.h"
#include "platform/componentclasses.h"

class TTabSheet : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString Caption MEMBER Caption)
  Q_PROPERTY(QObject* PageControl READ GetPageControl WRITE SetPageControl)
  Q_PROPERTY(int ImageIndex MEMBER ImageIndex)
  Q_PROPERTY(bool TabVisible MEMBER TabVisible)
  Q_PROPERTY(int Tag MEMBER Tag)
 public:
  explicit TTabSheet(QWidget* parent = nullptr) : QWidget(parent) {}
  QString Caption;
  int ImageIndex = -1;
  bool TabVisible = true;
  int Tag = 0;
  QObject* GetPageControl() const { return pageControl_; }
  void SetPageControl(QObject* control) { pageControl_ = qobject_cast<QWidget*>(control); }
  // Joins its page control's pages (the owner named in the stream, else the
  // page control it was read into).
  Q_INVOKABLE void Loaded();

 private:
  QWidget* pageControl_ = nullptr;
};

class TImageList : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Width MEMBER Width)
  Q_PROPERTY(int Height MEMBER Height)
  Q_PROPERTY(int AllocBy MEMBER AllocBy)
  Q_PROPERTY(int BkColor MEMBER BkColor)
  Q_PROPERTY(StreamValue Bitmap MEMBER Bitmap)
  Q_PROPERTY(int Tag MEMBER Tag)
 public:
  explicit TImageList(QObject* owner = nullptr) : QObject(owner) {}
  int Width = 16, Height = 16, AllocBy = 4;
  int BkColor = 0x1FFFFFFF;  // clNone
  StreamValue Bitmap;
  int Tag = 0;
  // Takes the other list's images and sizes.
  void Assign(const TImageList& other);
};

// Registers both with the stream reader.
void RegisterFormPartClasses();
