// Values made from a text once and kept while the same text comes again.
// Found by the text's characters, and the last few by the identity of the
// text (an entry holds its text, so the same address and length are the same
// characters): the texts of a running loop are found without hashing. What
// is made from the texts of a running program line is also kept with the line
// (core/lineforms.h), so a program longer than the cache holds is read once.
#pragma once

#include <QHash>
#include <QString>
#include <memory>

#include "core/lineforms.h"

template <typename T>
class TextKeyedCache {
 public:
  explicit TextKeyedCache(qsizetype limit = 4096) : limit_(limit) {}

  // The value kept for text, or make(text) kept from now on.
  template <typename Make>
  std::shared_ptr<const T> Get(const QString& text, Make make) {
    const auto a = quint64(reinterpret_cast<quintptr>(text.constData()));
    Recent* set = recent_[size_t(((a >> 4) * 0x9E3779B97F4A7C15ull) >> 61)];
    if (!text.isEmpty()) {
      if (set[0].Text.constData() == text.constData() && set[0].Text.size() == text.size()) return set[0].Value;
      if (set[1].Text.constData() == text.constData() && set[1].Text.size() == text.size()) return set[1].Value;
    }
    LineForms* line = CurrentLineForms();
    std::shared_ptr<const T> value;
    if (line) value = line->Find<T>(this, 0, text);
    if (value) {
      // kept with the line
    } else if (auto it = all_.constFind(text); it != all_.constEnd()) {
      value = *it;
      if (line) line->Keep(this, 0, text, value);
    } else {
      value = make(text);
      if (all_.size() >= limit_) all_.clear();
      all_.insert(text, value);
      if (line) line->Keep(this, 0, text, value);
    }
    // Only a text held by someone is known again by its address.
    if (const_cast<QString&>(text).data_ptr().d_ptr() != nullptr) {
      set[1] = std::move(set[0]);
      set[0] = {text, value};
    }
    return value;
  }

 private:
  struct Recent {
    QString Text;
    std::shared_ptr<const T> Value;
  };
  qsizetype limit_;
  QHash<QString, std::shared_ptr<const T>> all_;
  // 2^3 sets of two, as the shift in Get gives: a few texts that run in turn
  // are each found again even when two of them fall into one set.
  Recent recent_[8][2];
};
