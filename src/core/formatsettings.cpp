/*
 * Keeps the process-wide FormatSettings: Formats() calls Create on first use, and ResetFormats
 * replaces them with fresh defaults.
 */
#include "core/formatsettings.h"

#include <memory>

namespace {
std::unique_ptr<FormatSettings> g_owned;
}

namespace formats_detail {
FormatSettings* g_formats = nullptr;
FormatSettings& Create() {
  if (!g_owned) g_owned = std::make_unique<FormatSettings>();
  g_formats = g_owned.get();
  return *g_formats;
}
}  // namespace formats_detail

void ResetFormats() {
  g_owned = std::make_unique<FormatSettings>();
  formats_detail::g_formats = g_owned.get();
}

DateOrder ShortDateOrder() {
  // The first D, M or Y in either case decides; a format with none of them counts as
  // month-day-year.
  for (QChar c : Formats().ShortDateFormat) {
    switch (c.toUpper().unicode()) {
      case 'D': return DateOrder::DMY;
      case 'M': return DateOrder::MDY;
      case 'Y': return DateOrder::YMD;
      default: break;
    }
  }
  return DateOrder::MDY;
}
