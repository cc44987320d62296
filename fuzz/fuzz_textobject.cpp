// libFuzzer target for the object stream reader: any bytes either give no
// object or an object that writes itself back to a stream that reads again;
// the bitmap decoder sees the same bytes as a file and as a DIB.
// Runs with make fuzz; make test replays fuzz/corpus/textobject.
// Links: velmora_docmodel
#include <QBuffer>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "docengine/model/bmpcodec.h"
#include "docengine/model/settings.h"
#include "docengine/model/wpimage.h"
#include "docengine/model/wpole.h"
#include "docengine/model/wpobject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    InitEngineModel();
    return true;
  }();
  (void)ready;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

  QBuffer in;
  in.setData(bytes);
  in.open(QIODevice::ReadOnly);
  int h = 0, w = 0, tag = 0;
  QString name;
  std::unique_ptr<TWPObject> object(CreateObjectFromStream(nullptr, nullptr, in, h, w, name, tag));
  if (object) {
    object->ReadFromStream(&in);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    object->WriteToStream(out);
    out.seek(0);
    std::unique_ptr<TWPObject> again(CreateObjectFromStream(nullptr, nullptr, out, h, w, name, tag));
    if (!again) abort();  // what this engine writes, it reads
    again->ReadFromStream(&out);
    std::unique_ptr<TWPObject> copy(object->Clone(nullptr));
  }

  QImage image;
  if (DecodeBitmapFile(bytes, image) && (image.isNull() || !PictureSizeAllowed(image.width(), image.height())))
    abort();
  if (DecodeDib(bytes, image) && image.isNull()) abort();

  // The same bytes as an embedded object's data and as a picture read from RTF.
  TWPRTFObjectBlock block;
  block.Data = bytes;
  TWPRTFReadContext ctx;
  ctx.Object = &block;
  ctx.PictureData = bytes;
  ctx.Picture.PictureKind = size ? uint8_t(data[0] % 7) : 0;
  ctx.Picture.Width = size > 2 ? data[1] * 97 : 0;
  ctx.Picture.Height = size > 2 ? data[2] * 89 : 0;
  ctx.Picture.BitsPerPixel = size > 3 ? data[3] % 33 : 0;
  TWPOOLEBox box;
  box.ReadRTF(ctx);
  QBuffer rtf;
  rtf.open(QIODevice::WriteOnly);
  box.WriteRTF(rtf);
  return 0;
}
