// Spelling: a dictionary of one language over hunspell, for the spell checks
// that documents ask for word by word.
//
// The dictionaries are the system's (an ".aff" and a ".dic" file per language,
// e.g. en_US from the hunspell-en-us package). A checker is opened once and
// asked many times; loading a dictionary takes a noticeable moment, checking a
// word does not. The document engine never sees this class: whoever owns an
// editor hands the engine a word-check callback that asks a checker.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TSpellChecker {
 public:
  TSpellChecker();
  ~TSpellChecker();
  TSpellChecker(const TSpellChecker&) = delete;
  TSpellChecker& operator=(const TSpellChecker&) = delete;

  // Opens the dictionary of a language ("en_US"; "en-US" is taken as the
  // same), looked for in the given folders or, when none are given, in the
  // system's dictionary folders. False, with LastError, when it is missing.
  bool Open(const QString& language, const QStringList& folders = {});
  bool IsOpen() const { return impl_ != nullptr; }
  QString Language() const { return language_; }
  QString LastError() const { return error_; }

  // True when the dictionary knows the word (or no dictionary is open, so
  // that nothing is flagged without one). Words with characters the
  // dictionary's encoding cannot carry are unknown.
  bool Check(const QString& word) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  QString language_;
  QString error_;
};

// Where the system keeps its hunspell dictionaries, first match wins.
QStringList SpellDictionaryFolders();
