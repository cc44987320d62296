#include "core/formatsettings.h"

#include <memory>

namespace {
std::unique_ptr<FormatSettings> g_formats;
}

FormatSettings& Formats() {
  if (!g_formats) g_formats = std::make_unique<FormatSettings>();
  return *g_formats;
}

void ResetFormats() { g_formats = std::make_unique<FormatSettings>(); }

DateOrder ShortDateOrder() {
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
