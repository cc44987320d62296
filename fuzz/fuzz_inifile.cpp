// Fuzz target for INI files: any file reads; a key written goes in, reads
// back, and leaves every other value of the file as it was.
// Links: velmora_platform
#include "fuzzsupport.h"
#include "core/errors.h"
#include "platform/inifile.h"

// Records each listed section, key and value, writes one key, then opens a second reader on the
// same path to check the new key and every recorded value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString path = FuzzFile(QStringLiteral("fuzz.ini"), FuzzBytes(data, size));
  try {
    IniFile ini(path);
    QStringList before;
    for (const QString& section : ini.ReadSections()) {
      FuzzCheck(ini.SectionExists(section), "a listed section exists");
      for (const QString& key : ini.ReadSection(section)) {
        FuzzCheck(ini.ValueExists(section, key), "a listed key exists");
        // Section, key and value are joined with newlines into one entry; the split further down
        // takes them apart again.
        before << section + QLatin1Char('\n') + key + QLatin1Char('\n') + ini.ReadString(section, key, {});
        ini.ReadInteger(section, key, 7);
      }
      ini.ReadSectionValues(section);
    }
    ini.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("value é"));
    IniFile again(path);
    FuzzCheck(again.ReadString(QStringLiteral("Fuzz"), QStringLiteral("Key"), {}) == QStringLiteral("value é"),
              "a written key reads back");
    for (const QString& entry : before) {
      const QStringList parts = entry.split(QLatin1Char('\n'));
      // The key just written may replace an earlier value, so it is skipped, matched without
      // regard to case.
      if (parts[0].compare(QStringLiteral("Fuzz"), Qt::CaseInsensitive) == 0 &&
          parts[1].compare(QStringLiteral("Key"), Qt::CaseInsensitive) == 0)
        continue;
      // The "\x01" default makes a key that went missing differ from one whose value is empty.
      FuzzCheck(again.ReadString(parts[0], parts[1], QStringLiteral("\x01")) == parts[2],
                "a write keeps the other values");
    }
  } catch (const EIniFileException&) {
  }
  return 0;
}
