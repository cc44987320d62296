// Style lines of style-sheet files and the STYLESAVE, STYLEOPEN and
// STYLESCHEMES built-ins: the exact text a scheme is saved as, reading it
// back (the old cut form of long font names included), and lines that are
// anything but the five style options, which define nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "builtinfixture.h"
#include "core/convert.h"
#include "language/builtins_styles.h"
#include "language/styles.h"
#include "platform/userfolder.h"
#include "runtime/errorcodes.h"

namespace {

// Fixture with file helpers and a shortcut that stops at once when a style option is refused, so
// no later check runs on a half-built table.
class StyleSheetTest : public BuiltinTest {
 protected:
  // Reads the whole file as Latin-1, one character per byte; a file that will not open gives the
  // marker text "<missing>", which then fails the comparison with the expected contents.
  static QString Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<missing>");
  }
  // The parent folder is made first so a file can be placed where the style-sheet lookup looks; a
  // failed open ends only this helper, not the calling test.
  static void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  static void Define(const char* sheet, const char* style, StyleOption option, const char* value) {
    ASSERT_TRUE(SetStyleOption(sheet, style, option, value));
  }
};

TEST_F(StyleSheetTest, AStyleLineHoldsItsPiecesInFileOrder) {
  Define("MAIN", "TITLE", soColor, "Navy");
  Define("MAIN", "BODY", soFontName, "Liberation Sans");
  Define("MAIN", "BODY", soFontStyle, "Bold,Italic");
  Define("MAIN", "BODY", soFontColor, "Red");
  Define("MAIN", "HEAD", soFontSize, "14");
  Define("MAIN", "HEAD", soFontName, "A Font Name Longer Than Thirty One Letters");
  // Options set on one style gather in one entry, so six definitions on three styles give a count
  // of 3; At counts from 1 and keeps the order the styles were first defined.
  const auto& t = Styles().StyleTable;
  ASSERT_EQ(t.Count(), 3);
  EXPECT_EQ(StyleOptionLine(t.At(1)), " ;STYLECOLOR \"Navy\"");
  // Setting any font piece writes name, style and colour together, with an empty style and "Window
  // Text" filling the ones not given, and the size after them.
  EXPECT_EQ(StyleOptionLine(t.At(2)),
            " ;STYLEFONTNAME \"Liberation Sans\" ;STYLEFONTSTYLE \"Bold,Italic\" ;STYLEFONTCOLOR \"Red\"");
  // The long name is written whole, with its closing quote.
  EXPECT_EQ(StyleOptionLine(t.At(3)),
            " ;STYLEFONTNAME \"A Font Name Longer Than Thirty One Letters\" ;STYLEFONTSTYLE \"\""
            " ;STYLEFONTCOLOR \"Window Text\" ;STYLEFONTSIZE \"14\"");
}

TEST_F(StyleSheetTest, StyleLinesAreReadAsDataOnly) {
  struct LineCase {
    const char* Line;
    bool Good;
    const char* FontName;  // the first piece's value when good
    int Pieces;
  };
  // The refused lines carry text after or inside a piece, an option outside the five, a missing
  // quote, or characters after the closing quote; none of them defines anything.
  const LineCase cases[] = {
      {" ;STYLECOLOR \"Navy\"", true, "Navy", 1},
      {" ;STYLEFONTNAME \"Arial\" ;STYLEFONTSTYLE \"Bold\" ;STYLEFONTCOLOR \"Red\"", true, "Arial", 3},
      // The old cut form: 48 characters up to the name, no closing quote.
      {" ;STYLEFONTNAME \"A Font Name Longer Than Thirty ;STYLEFONTSTYLE \"\" ;STYLEFONTCOLOR \"Red\"", true,
       "A Font Name Longer Than Thirty", 3},
      {" ;STYLEFONTNAME \"Exactly Thirty One Letters Long ;STYLEFONTSTYLE \"\"", true,
       "Exactly Thirty One Letters Long", 2},
      {"", true, "", 0},
      {" ;STYLECOLOR \"Red\" ;EX DOS touch pwned", false, "", 0},
      {" ;STYLECOLOR \"Red;EX DOS touch pwned\"", false, "", 0},
      {" ;STYLEFONTNAME \"Arial ;CAL X\"", false, "", 0},
      {" ;STYLESHEET \"OTHER\"", false, "", 0},
      {" ;STYLECOLOR Red", false, "", 0},
      {" ;STYLECOLOR \"Red", false, "", 0},
      {"EX DOS touch pwned", false, "", 0},
      {" ;STYLECOLOR \"Red\"x", false, "", 0},
  };
  for (const LineCase& c : cases) {
    QList<StyleLinePiece> pieces;
    EXPECT_EQ(ParseStyleOptionLine(QString::fromLatin1(c.Line), pieces), c.Good) << c.Line;
    // An empty line is good but has no pieces, so it skips the piece checks just as the refused
    // lines do.
    if (!c.Good || !c.Pieces) continue;
    ASSERT_EQ(pieces.size(), c.Pieces) << c.Line;
    // For the cut lines the name ends before the blank that leads into the next ";STYLEFONTSTYLE"
    // piece.
    EXPECT_EQ(pieces[0].Value, QString::fromLatin1(c.FontName)) << c.Line;
  }
}

TEST_F(StyleSheetTest, SaveWritesTheSchemeExactlyAndOpenDefinesItAgain) {
  Define("Main", "TITLE", soColor, "Navy");
  Define("Main", "BODY", soFontName, "Liberation Serif");
  Define("Main", "BODY", soFontSize, "12");
  Define("Main", "BODY", soColor, "Yellow");
  // A second sheet that must not show up in Main's saved file.
  Define("Other", "X", soColor, "Red");
  // The scheme name is written upper-cased, once under [SCHEME NAMES] and once as its own section,
  // with CRLF line ends.
  Call("STYLESAVE", "Main, day");
  ASSERT_EQ(State(), 0);
  const QString path = StyleSheetFilePath(QStringLiteral("Main"), false);
  EXPECT_TRUE(path.endsWith(QStringLiteral("/Velmora Vivede Software/Velmora Vivede Rezivud/Styles/Main.st"))) << path.toStdString();
  EXPECT_EQ(Read(path),
            "[SCHEME NAMES]\r\nDAY=\r\n[DAY]\r\nTITLE= ;STYLECOLOR \"Navy\"\r\n"
            "BODY= ;STYLEFONTNAME \"Liberation Serif\" ;STYLEFONTSTYLE \"\" ;STYLEFONTCOLOR \"Window Text\""
            " ;STYLEFONTSIZE \"12\" ;STYLECOLOR \"Yellow\"\r\n");
  // The sheet name matches in any case; each scheme name is followed by CRLF.
  EXPECT_EQ(Call("STYLESCHEMES", "main"), "DAY\r\n");

  // Clears the table, so the later count of 2 is exactly what STYLEOPEN defined.
  ResetStyles();
  Call("STYLEOPEN", "MAIN, Day");
  ASSERT_EQ(State(), 0);
  const auto& t = Styles().StyleTable;
  ASSERT_EQ(t.Count(), 2);
  // FindStyle matches both names in any case and gives a positive index when it finds the style.
  const int body = FindStyle("main", "body");
  ASSERT_GT(body, 0);
  // Elements is a bit set: 1|2|4 is 7, holding the font bits and the colour bit.
  EXPECT_EQ(t.At(body).Elements, 1 | 2 | 4) << "font and colour both come back";
  EXPECT_EQ(t.At(body).Font.family(), "Liberation Serif");
  EXPECT_EQ(t.At(body).Font.pointSize(), 12);
  EXPECT_EQ(t.At(body).Value, 0x00FFFF);
  EXPECT_EQ(t.At(FindStyle("MAIN", "TITLE")).Value, 0x800000);
  EXPECT_EQ(t.At(body).StyleSheet, "MAIN") << "the sheet is the file argument as written";
}

// One refused line refuses the file: even GOOD, read before it, is not defined. The description
// names the key and its line with the first blank gone.
TEST_F(StyleSheetTest, AHostileFileDefinesNothingAndNamesItsLine) {
  const QString path = StyleSheetFilePath(QStringLiteral("EVIL"), true);
  Write(path, "[SCHEME NAMES]\r\nX=\r\n[X]\r\nGOOD= ;STYLECOLOR \"Red\"\r\n"
              "BAD= ;STYLECOLOR \"Red\" ;EX DOS touch pwned\r\n");
  Call("STYLEOPEN", "EVIL, X");
  EXPECT_EQ(State(), ErrSyntax);
  EXPECT_EQ(Styles().StyleTable.Count(), 0);
  EXPECT_EQ(ErrorInfo().LastErrorDescription, "Not a style line: BAD=;STYLECOLOR \"Red\" ;EX DOS touch pwned");
}

TEST_F(StyleSheetTest, BadArgumentsAndMissingFiles) {
  Check({{"STYLEOPEN", "NOSUCH, DAY", "", ErrFileNotFound},
         {"STYLESCHEMES", "NOSUCH", "", ErrFileNotFound},
         {"STYLESAVE", "MAIN", "", ErrSyntax},
         {"STYLESAVE", ",DAY", "", ErrSyntax},
         {"STYLESAVE", "MAIN,", "", ErrSyntax},
         {"STYLEOPEN", "MAIN,", "", ErrSyntax},
         {"STYLESCHEMES", "", "", ErrSyntax},
         {"STYLEEDIT", "", "", ErrSyntax}});
}

// A name with a folder part is used as the path and keeps its own extension instead of ".st".
TEST_F(StyleSheetTest, AFileNameWithAFolderIsTakenAsItIs) {
  Define("MAIN", "T", soColor, "Red");
  const QString folder = VelmoraHome() + QStringLiteral("/mine");
  QDir().mkpath(folder);
  Call("STYLESAVE", folder + QStringLiteral("/MAIN.sty, A"));
  ASSERT_EQ(State(), 0);
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/MAIN.sty")));
}

}  // namespace
