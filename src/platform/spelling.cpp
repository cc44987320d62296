// The hunspell dictionary behind TSpellChecker.
//
// Words travel to hunspell in the dictionary's own encoding ("SET" of its
// ".aff" file): UTF-8 for the current dictionaries, a single-byte set for old
// ones. A word that the encoding cannot carry is not handed over at all, so a
// lossy conversion never makes a misspelled word look right.
#include "platform/spelling.h"

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <hunspell.hxx>
#include <optional>

struct TSpellChecker::Impl {
  std::unique_ptr<Hunspell> dict;
  bool utf8 = true;
  std::optional<QStringConverter::Encoding> encoding;  // of a single-byte dictionary
};

TSpellChecker::TSpellChecker() = default;
TSpellChecker::~TSpellChecker() = default;

QStringList SpellDictionaryFolders() {
  return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts"),
          QStringLiteral("/usr/share/myspell")};
}

bool TSpellChecker::Open(const QString& language, const QStringList& folders) {
  impl_.reset();
  error_.clear();
  QString name = language;
  name.replace(u'-', u'_');
  language_ = name;
  // A language name is a file name here: nothing that leaves the folder.
  if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.startsWith(u'.')) {
    error_ = QStringLiteral("Invalid dictionary name \"%1\"").arg(language);
    return false;
  }
  const QStringList where = folders.isEmpty() ? SpellDictionaryFolders() : folders;
  for (const QString& folder : where) {
    const QString aff = folder + u'/' + name + QStringLiteral(".aff");
    const QString dic = folder + u'/' + name + QStringLiteral(".dic");
    if (!QFileInfo(aff).isFile() || !QFileInfo(dic).isFile()) continue;
    auto impl = std::make_unique<Impl>();
    impl->dict = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                            QFile::encodeName(dic).constData());
    const QString set = QString::fromLatin1(impl->dict->get_dic_encoding()).toUpper();
    impl->utf8 = set == u"UTF-8" || set == u"UTF8";
    if (!impl->utf8) {
      impl->encoding = QStringConverter::encodingForName(set.toLatin1().constData());
      if (!impl->encoding) impl->encoding = QStringConverter::Latin1;
    }
    impl_ = std::move(impl);
    return true;
  }
  error_ = QStringLiteral("No spelling dictionary \"%1\" in %2").arg(name, where.join(u", "));
  return false;
}

bool TSpellChecker::Check(const QString& word) const {
  if (!impl_) return true;
  if (word.isEmpty()) return true;
  std::string bytes;
  if (impl_->utf8) {
    bytes = word.toStdString();
  } else {
    QStringEncoder encoder(*impl_->encoding, QStringConverter::Flag::ConvertInvalidToNull);
    const QByteArray b = encoder.encode(word);
    if (encoder.hasError() || b.contains('\0')) return false;
    bytes = b.toStdString();
  }
  return impl_->dict->spell(bytes);
}
