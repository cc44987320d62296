// Forms made from the texts of one program line (its cut, its statements, the
// compiled expressions and conditions), kept with the line itself.
//
// The text-keyed caches are bounded, so a program longer than they hold
// would be read afresh on every run. The run loop therefore gives each line
// a LineForms and makes it current while the line runs; the caches look
// there before their own tables and put what they make there too. A form is
// found only by its cache, the cache's generation (which moves when a setting
// that changes the reading does) and the very text it was made from, so a
// line whose text changes gets a fresh set and a text built at run time finds
// nothing it did not make.
#pragma once

#include <QString>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

class LineForms {
 public:
  // The form the cache tag made from text under generation; nullptr when none is kept.
  template <typename T>
  std::shared_ptr<const T> Find(const void* tag, quint64 generation, const QString& text) const {
    for (size_t i = 0; i < std::min<size_t>(count_, Inline); ++i)
      if (Matches(first_[i], tag, generation, text)) return std::static_pointer_cast<const T>(first_[i].Form);
    for (const Entry& e : more_)
      if (Matches(e, tag, generation, text)) return std::static_pointer_cast<const T>(e.Form);
    return nullptr;
  }

  // Keeps form for text; a text over raw data (which could change under the
  // entry) is kept as a copy. Only so many per line: a line that builds new
  // texts as it runs keeps its first ones.
  void Keep(const void* tag, quint64 generation, const QString& text, std::shared_ptr<const void> form) {
    if (count_ >= Limit) return;
    const bool owned = const_cast<QString&>(text).data_ptr().d_ptr() != nullptr;
    Entry e{tag, generation, owned ? text : QString(text.constData(), text.size()), std::move(form)};
    if (count_ < Inline) {
      first_[count_] = std::move(e);
    } else {
      if (more_.empty()) more_.reserve(Limit - Inline);  // grows once, not by doubling
      more_.push_back(std::move(e));
    }
    ++count_;
  }

  size_t Size() const { return count_; }

  static constexpr size_t Limit = 24;
  // Entries held in the object itself: most lines make five or six forms, so
  // a line's forms take one allocation, the one that made the LineForms.
  static constexpr size_t Inline = 6;

 private:
  struct Entry {
    const void* Tag = nullptr;
    quint64 Generation = 0;
    QString Text;
    std::shared_ptr<const void> Form;
  };
  static bool Matches(const Entry& e, const void* tag, quint64 generation, const QString& text) {
    return e.Tag == tag && e.Text.size() == text.size() && e.Generation == generation &&
           (e.Text.constData() == text.constData() || e.Text == text);
  }
  std::array<Entry, Inline> first_;
  std::vector<Entry> more_;  // the entries past Inline
  size_t count_ = 0;
};

namespace lineforms_detail {
inline LineForms* g_current = nullptr;
}  // namespace lineforms_detail

// The forms of the program line running now; nullptr outside one.
inline LineForms* CurrentLineForms() { return lineforms_detail::g_current; }

// Makes forms current for the scope's life; the previous ones come back after.
class LineFormsScope {
 public:
  explicit LineFormsScope(LineForms* forms) : previous_(lineforms_detail::g_current) {
    lineforms_detail::g_current = forms;
  }
  ~LineFormsScope() { lineforms_detail::g_current = previous_; }
  LineFormsScope(const LineFormsScope&) = delete;
  LineFormsScope& operator=(const LineFormsScope&) = delete;

 private:
  LineForms* previous_;
};
