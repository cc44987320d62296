// The centred message panel that long operations show on the main window.
//
// The panel belongs to the main window (so it goes with it) and to the handle
// the caller keeps: the handle removes the panel when the work is done.
#pragma once

#include <QLabel>
#include <QPointer>

class MessagePanel {
 public:
  MessagePanel() = default;
  explicit MessagePanel(QLabel* panel) : panel_(panel) {}
  ~MessagePanel() { delete panel_.data(); }
  MessagePanel(MessagePanel&& other) noexcept : panel_(other.panel_) { other.panel_ = nullptr; }
  MessagePanel& operator=(MessagePanel&& other) noexcept {
    if (this != &other) {
      delete panel_.data();
      panel_ = other.panel_;
      other.panel_ = nullptr;
    }
    return *this;
  }
  MessagePanel(const MessagePanel&) = delete;
  MessagePanel& operator=(const MessagePanel&) = delete;

  QLabel* Panel() const { return panel_.data(); }

 private:
  QPointer<QLabel> panel_;
};

// Shows Msg in a blue bold panel centred in the main window's client area, half
// an inch high; an empty handle when there is no main window.
MessagePanel ShowCentredMessagePanel(const QString& msg);
