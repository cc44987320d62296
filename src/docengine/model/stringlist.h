// Three small classes other parts hold: the paragraphs of an engine as a
// string list, a formatted text kept without a window, and the caret of an
// editor control.
//
// TWPRtfStrings reads and writes the paragraphs (index i = paragraph i from 0)
// and loads and saves the whole text; saving writes plain text whatever the
// engine's save format says, with the NUL terminator only for streams that
// are not files. TWPRtfStorage owns a TWPRTFTextIo. TCaret shows the caret
// through a host the editor control implements (the model has no window).
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "docengine/model/rtftextio.h"

class QIODevice;

class TWPRtfStrings {
 public:
  explicit TWPRtfStrings(TWPRTFTextIo* engine) : engine_(engine) {}

  int Count() const;  // 0 for an empty text
  QString Get(int index) const;
  // Replaces paragraph index's text (past the last: the last one's) in the
  // engine's current attribute.
  void Put(int index, const QString& text);
  void Insert(int index, const QString& text);
  void Delete(int index);
  void Clear();
  void BeginUpdate() { ++updating_; }
  void EndUpdate();
  // The whole text, read as AUTO; false when the read failed (the text is
  // then empty).
  bool LoadFromStream(QIODevice* stream);
  bool LoadFromFile(const QString& fileName);
  // Plain text; false when the writer failed.
  bool SaveToStream(QIODevice* stream);
  bool SaveToFile(const QString& fileName);
  QString LastError;

 private:
  TWPRTFTextIo* engine_;
  int updating_ = 0;
};

class TWPRtfStorage : public QObject {
 public:
  explicit TWPRtfStorage(QObject* owner = nullptr);
  ~TWPRtfStorage() override;
  TWPRTFTextIo* RtfText() const { return engine_.get(); }
  void SetRtfText(TWPRTFTextIo* source) { engine_->Assign(source); }
  void Clear() { engine_->Clear(); }
  bool IsEmpty() const { return engine_->IsEmpty(); }

 private:
  std::unique_ptr<TWPRTFTextIo> engine_;
};

// What a caret needs from its control's window.
class TWPCaretHost {
 public:
  virtual ~TWPCaretHost() = default;
  virtual bool HandleExists() const = 0;
  virtual bool HasFocus() const = 0;
  virtual void CreateCaret(int width, int height) = 0;
  virtual void DestroyCaret() = 0;
  virtual void SetCaretPos(int x, int y) = 0;
  virtual void ShowCaret() = 0;
};

class TCaret {
 public:
  TCaret(TWPCaretHost* control, const TWPRTFText* engine = nullptr) : control_(control), engine_(engine) {}

  void SetWindowReady(bool ready);
  void SetDisabled(bool disabled);
  void SetWidth(int width);
  void SetBounds(int x, int y, int width, int height);
  void SetShown(bool show);
  bool GetShown() const { return Shown; }

  int X = 0, Y = 0;  // screen pixels
  int Width = 3, Height = 16;
  bool Shown = false;
  bool Created = false;
  bool WindowReady = false;
  bool Disabled = false;

 private:
  int ToScreen(int n) const;
  void ApplyPosition();
  TWPCaretHost* control_;
  const TWPRTFText* engine_;
};
