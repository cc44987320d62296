// Picture objects: a bitmap or a metafile shown in the text.
//
// TWPPicture holds one graphic: a bitmap (decoded to a QImage, with the file
// bytes it came from kept so that an unchanged picture is written back as it
// was read) or a metafile (its file bytes; Linux has no metafile renderer, so
// a metafile is kept and written back and shows as a captioned frame).
// TWPOImageObject is the base of objects with a picture, TWPOImage the
// picture object of documents (RTF picture groups, INCLUDEPICTURE links, HTML
// image tags, files by extension), TWPOPaintBox a picture drawn by a handler.
//
// Sizes read from documents are checked against the data and capped
// (bmpcodec.h) before anything is allocated.
#pragma once

#include <QByteArray>
#include <QImage>
#include <functional>

#include "docengine/model/wpobject.h"

class TWPPicture {
 public:
  enum Kind { pkNone, pkBitmap, pkMetafile };

  Kind GraphicKind() const { return kind_; }
  bool IsEmpty() const { return kind_ == pkNone; }
  bool HasBitmap() const { return kind_ == pkBitmap; }
  bool HasMetafile() const { return kind_ == pkMetafile; }
  bool IsEnhanced() const { return enhanced_; }
  int Width() const;   // pixels
  int Height() const;

  const QImage& Bitmap() const { return bitmap_; }
  // A bitmap to draw on (made when missing); the kept file bytes are dropped.
  QImage& EditBitmap();
  void SetBitmap(const QImage& image);
  // The bitmap from bitmap-file bytes; false (picture unchanged) when damaged.
  bool LoadBitmapFile(const QByteArray& file);
  // The bitmap file: the bytes read when unchanged, else encoded.
  QByteArray BitmapFile() const;

  // Metafile bytes as in a file (a placeable metafile, or an enhanced one).
  const QByteArray& MetafileData() const { return metafile_; }
  bool LoadMetafile(const QByteArray& data, bool enhanced);
  void SetMetafileSize(int width, int height);  // pixels

  void Clear();
  void Assign(const TWPPicture& other);

  std::function<void()> OnChange;

 private:
  void Notify() {
    if (OnChange) OnChange();
  }
  Kind kind_ = pkNone;
  QImage bitmap_;
  QByteArray bitmapFile_;
  QByteArray metafile_;
  bool enhanced_ = false;
  int metaWidth_ = 0, metaHeight_ = 0;
};

// How the HTML writer names the image files of pictures.
enum TWPHTMLCreateImages { wpciCreateImageEvent, wpciCreateImages, wpciDontCreateImages };

class TWPOImageObject : public TWPObject {
  Q_OBJECT
 public:
  explicit TWPOImageObject(QObject* owner = nullptr) : TWPObject(owner) {}

  virtual TWPPicture* GetPicture() { return nullptr; }
  virtual void SetPicture(const TWPPicture& picture) {}
  virtual QString GetImageFileName() { return ImageFileName; }
  int NaturalWidth() override;
  int NaturalHeight() override;
  void CreateImageFile(const QString& path) override;
  int GetPaintBitmap(QByteArray& temporary, int& a, int& b) override;
};

class TWPOImage : public TWPOImageObject {
  Q_OBJECT
  Q_PROPERTY(QString FileName READ GetFileName WRITE SetFileName)
  Q_PROPERTY(bool Transparent READ GetTransparent WRITE SetTransparent)
  Q_PROPERTY(int TransparentColor READ GetTransparentColor WRITE SetTransparentColor)

 public:
  explicit TWPOImage(QObject* owner = nullptr);

  bool GetTransparent() const { return Transparent; }
  void SetTransparent(bool on) { Transparent = on; }
  int GetTransparentColor() const { return transparentColor_; }
  void SetTransparentColor(int colour) { transparentColor_ = colour; }

  TWPPicture* GetPicture() override { return &picture_; }
  const TWPPicture& Picture() const { return picture_; }
  void SetPicture(const TWPPicture& picture) override { picture_.Assign(picture); }
  void Assign(const TWPOImage& other) { picture_.Assign(other.picture_); }

  void BeginEdit() override {}
  void EndEdit() override {}
  void Paint() override;
  bool GetClipboardFormat(int& format, QByteArray& data) override;
  void WriteRTF(QIODevice& stream) override;
  void ReadRTF(const TWPRTFReadContext& context) override;
  void WriteHTML(QIODevice& stream, const QString& htmlFilePath) override;
  bool ReadHTMLAttributes(const QString& tag, TWPHTMLTagSource& source) override;
  void ReadContents(QIODevice& stream) override;
  void WriteContents(QIODevice& stream) override;
  QString GetFileFilter() override;
  QString GetContentTag() override;

  // The RTF of the picture alone (the link field or the picture group); the
  // OLE box writes it as its result.
  void WritePictureRTF(QIODevice& stream);
  // The image source read from HTML.
  QString HTMLSource;
  QString HTMLImageName;

 protected:
  TWPPicture picture_;

 private:
  int transparentColor_ = clWhiteColor;
};

class TWPOPaintBox : public TWPOImage {
  Q_OBJECT
  Q_PROPERTY(bool Stretch READ GetStretch WRITE SetStretch)
  Q_PROPERTY(TWPObjectFont* Font READ GetFont)
  Q_PROPERTY(int Color READ GetColor WRITE SetColor)

 public:
  explicit TWPOPaintBox(QObject* owner = nullptr) : TWPOImage(owner) {}
  bool GetStretch() const { return stretch_; }
  void SetStretch(bool on) { stretch_ = on; }
  // Before painting: the handler draws the bitmap once until the content is
  // reset.
  void PrepareContent();

  std::function<void(TWPOPaintBox* box)> OnPaint;

 private:
  bool stretch_ = false;
};

// The placeable-metafile header (22 bytes) for a bounding box in 1/2540 inch.
QByteArray PlaceableMetafileHeader(int width, int height);
