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
#include <memory>
#include <vector>

class LineForms {
 public:
  // The form the cache tag made from text under generation; nullptr when none is kept.
  template <typename T>
  std::shared_ptr<const T> Find(const void* tag, quint64 generation, const QString& text) const {
    for (const Entry& e : entries_)
      if (e.Tag == tag && e.Text.size() == text.size() && e.Generation == generation &&
          (e.Text.constData() == text.constData() || e.Text == text))
        return std::static_pointer_cast<const T>(e.Form);
    return nullptr;
  }

  // Keeps form for text; a text over raw data (which could change under the
  // entry) is kept as a copy. Only so many per line: a line that builds new
  // texts as it runs keeps its first ones.
  void Keep(const void* tag, quint64 generation, const QString& text, std::shared_ptr<const void> form) {
    if (entries_.size() >= Limit) return;
    const bool owned = const_cast<QString&>(text).data_ptr().d_ptr() != nullptr;
    entries_.push_back({tag, generation, owned ? text : QString(text.constData(), text.size()), std::move(form)});
  }

  size_t Size() const { return entries_.size(); }

  static constexpr size_t Limit = 24;

 private:
  struct Entry {
    const void* Tag;
    quint64 Generation;
    QString Text;
    std::shared_ptr<const void> Form;
  };
  std::vector<Entry> entries_;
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
