// The OLE box: an embedded object of another program, kept as data.
//
// Linux has no OLE servers, so a box cannot be opened or drawn live. It keeps
// what the document holds: the object's class name, its data exactly as read
// (written back unchanged, so a document loads and saves without losing the
// object) and its result picture, which is what it shows. A box made in this
// system's object stream carries the container's stream ("BDOC", the draw
// aspect, the size, the native data) under the content tag "OOO", followed by
// the result picture (its tag, a NUL and its file bytes), which readers of the
// container's stream alone pass over.
#pragma once

#include "docengine/model/recordstream.h"
#include "docengine/model/wpimage.h"

class TWPOOLEBox : public TWPOImage {
  Q_OBJECT
  Q_PROPERTY(int Color READ GetColor WRITE SetColor)
  Q_PROPERTY(bool ConvertToMetafile READ GetConvertToMetafile WRITE SetConvertToMetafile)
  Q_PROPERTY(QString OleClassName READ GetOleClassName WRITE SetOleClassName)

 public:
  explicit TWPOOLEBox(QObject* owner = nullptr);

  bool GetConvertToMetafile() const { return convertToMetafile_; }
  void SetConvertToMetafile(bool on) { convertToMetafile_ = on; }
  QString GetOleClassName() const { return oleClassName_; }
  void SetOleClassName(const QString& name) { oleClassName_ = name; }

  void BeginEdit() override;
  void EndEdit() override;
  void HideControl() override {}
  void ReadContents(QIODevice& stream) override;
  void WriteContents(QIODevice& stream) override;
  QString GetContentTag() override { return QStringLiteral("OOO"); }
  void WriteRTF(QIODevice& stream) override;
  void ReadRTF(const TWPRTFReadContext& context) override;
  void OleActivated();
  void OleDeactivated();

  // The object data of the RTF group (header and native data) as it will be
  // written: the bytes read when there were any, else built from the native
  // data.
  QByteArray ObjectData() const;
  // The native data (what a server would load); empty when none could be read.
  const QByteArray& NativeData() const { return nativeData_; }
  bool IsActive() const { return active_; }

  // The description read from RTF, kept as read.
  QString DescClassName, DescObjectName, DescTime;
  int DescWidth = 0, DescHeight = 0;

 private:
  bool convertToMetafile_ = false;
  bool active_ = false;
  QString oleClassName_;
  QByteArray objectData_;  // the group's data as read
  QByteArray nativeData_;
};

// Parses OLE 1 embedded-object data: class name and native data, with every
// length checked against the bytes; false when it does not hold together.
bool ParseOleObjectData(const QByteArray& data, QString& className, QByteArray& native);

// The class the RTF reader creates for embedded-object groups; empty while
// the OLE unit has not announced support.
QString EmbeddedObjectClassName();

void WPOleObjInit();
