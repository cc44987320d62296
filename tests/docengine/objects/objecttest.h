// Shared fixture of the text-object tests: fresh engine settings (the object
// classes registered by the model's unit initialisations) and small helpers.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <gtest/gtest.h>

#include "docengine/model/model.h"

class ObjectTest : public testing::Test {
 protected:
  void SetUp() override { ResetEngineSettings(); }
  void TearDown() override { ResetEngineSettings(); }
};

// The object stream of an object.
inline QByteArray StreamOf(TWPObject& o) {
  QBuffer b;
  b.open(QIODevice::ReadWrite);
  o.WriteToStream(b);
  return b.data();
}

// A small picture with distinct pixels.
inline QImage TestImage(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb((x * 37) & 255, (y * 53) & 255, (x + y) & 255));
  return img;
}
