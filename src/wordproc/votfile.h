// The document file (.VOT): the body and the page-zero parts as RTF documents
// one after the other, optional header and footer texts behind "{HEAD}" and
// "{FOOT}", fixed-width variable records and the units record; the older
// single-RTF layout split by separator paragraphs; and the documents of the
// old text-mode product (.TXT) with their page-zero and body texts.
//
// The functions work on the engines of the parts, not on the window, so that
// the file layout can be written, read, tested and fuzzed without a window.
// Files are outside input: every count, number and length is checked, a broken
// part leaves the later ones empty and never reads past the end.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "docengine/model/attr.h"

class QIODevice;
class TWPRTFTextIo;

// One page-zero variable: its name and place, and the attributes of its brace
// and of the first character of its name (taken from the variables text).
struct TPage0Variable {
  QString Name;      // upper case, at most 50 characters
  int32_t Line = 0;  // 0-based line of page 0
  int32_t Start = 0;
  int32_t Extent = 0;
  int32_t Number = 0;  // 1-based; its paragraph in the variables text is Number - 1
  TAttr BraceFont;
  TAttr NameFont;
  uint8_t ScriptPos = 0;  // 0 normal, 1 subscript, 2 superscript
};

constexpr int VariableCapacity = 1500;
constexpr int VariableNameMax = 50;
constexpr int VariableRecordSize = 74;
constexpr int UnitsRecordSize = 11;
inline constexpr char VOTTitle[] = "Velmora Vivede Text File";
inline constexpr char EmptyPagePlaceholder[] = "___DummyEmptyPage___";
inline constexpr char OldLayoutSeparator[] = "VOT File Format Section Separator";
inline constexpr char OldLayoutNothingOnPageZero[] = "VOT File Format There Is Nothing On Page Zero";

// Page settings RTF does not carry.
struct VOTUnits {
  bool Inches = true;
  int HeaderMargin = 360;
  int FooterMargin = 360;
};

// The parts of one document. Header and Footer are the stores of the page
// header and footer texts (empty engines when there are none).
struct VOTParts {
  TWPRTFTextIo* Body = nullptr;
  TWPRTFTextIo* Page0 = nullptr;
  TWPRTFTextIo* Page0Temp = nullptr;
  TWPRTFTextIo* EvalText = nullptr;
  TWPRTFTextIo* VarsText = nullptr;
  TWPRTFTextIo* Header = nullptr;
  TWPRTFTextIo* Footer = nullptr;
  std::vector<TPage0Variable>* Variables = nullptr;
  VOTUnits* Units = nullptr;
};

// "%50s%6d%6d%6d%6d": exactly 74 bytes. A name is cut to 50 characters and a
// number that does not fit its field is clamped to it, so a record never
// pushes the ones after it out of place.
QByteArray FormatVariableRecord(const TPage0Variable& v);
// "I" or "C", then "%5d%5d" of the margins (clamped to the fields): 11 bytes.
QByteArray FormatUnitsRecord(const VOTUnits& u);
// The title comment of the body while it is written.
QString VOTComment(bool insertPointsHidden);

// Writes the whole document in the current layout. The body's header must
// already carry the title comment and subject. Throws EInOutError("WP Disk
// Full") or Exception("WP Failed") when a part cannot be written.
void WriteVOT(QIODevice* out, const VOTParts& parts);

// Reads one RTF document from the stream into the engine (emptied first) and
// leaves the stream right after it. False when it does not read.
bool ReadRtfPart(QIODevice* in, TWPRTFTextIo* engine);
// After the body: page 0, template, evaluation text, variables text, header,
// footer, variable records and units (see the layout above).
void ReadVOTTail(QIODevice* in, const VOTParts& parts);

// Gives each of the five part engines without text the placeholder paragraph,
// and empties each whose only paragraph is it.
void AddEmptyPagePlaceholders(const VOTParts& parts);
void RemoveEmptyPagePlaceholders(const VOTParts& parts);

// The version character of a body comment: '1' when the comment is too short
// to carry one. Whether the comment names a document of this system.
bool IsVOTComment(const QString& comment);
QChar VOTVersion(const QString& comment);

// Older layout: whether the body holds a separator paragraph, and its split.
bool HasOldLayoutSeparator(TWPRTFTextIo* body);
// Whether a body just read from in is of the older layout: it holds a
// separator paragraph and no part follows it. A current file always has its
// page-zero part next, so a body that merely contains the separator's text
// stays whole.
bool IsOldLayoutBody(QIODevice* in, TWPRTFTextIo* body);
void ExtractPageZero(const VOTParts& parts);

// A document file is read in two steps, with the body's page settings taken
// between them. First the body, into its emptied engine, by the reader the
// extension (upper case, with the dot; empty when the load format decides)
// and the load format ("AUTO", "ANSI", "HTML") choose: 0, ErrMemoryFull, or
// ErrPermissionDenied for bytes that do not read. An empty file reads as an
// empty body.
int ReadDocumentBody(QIODevice* in, bool emptyFile, TWPRTFTextIo* body, const QString& extension,
                     const QString& loadFormat);
// Then, when the body's title comment names a document (IsVOTComment; the
// caller takes it out of the header), the parts after it, or the older
// layout's split: 0, ErrInvalidFormat or ErrNewerVersion.
int ReadDocumentParts(QIODevice* in, const QString& comment, const VOTParts& parts);
// The text after the fifth separator of source as RTF (empty when there is
// none), for inserting into a document.
QByteArray OldLayoutBodyAsRtf(TWPRTFTextIo* source);

// Takes the fonts of each record from the variables text (paragraph Number
// - 1, first character brace, second the name); records whose paragraph is
// not there keep default attributes.
void TakeVariableFonts(TWPRTFTextIo* varsText, std::vector<TPage0Variable>& vars);

// ---- Old text-mode documents ----

// A run of text with the attribute byte that was current for it.
struct OldTxtRun {
  QString Text;
  uint8_t Attr = 0;  // 0x01 subscript, 0x02 superscript, 0x20 underline, 0x40 bold
};
using OldTxtParagraph = std::vector<OldTxtRun>;
struct OldTxtDocument {
  int Width = 0;  // characters
  int Lines = 0;  // lines per page
  std::vector<OldTxtParagraph> Page0, Body;
};

// ".TXT" (any case), at least the 4 header bytes, and either a last byte 0x1A
// or a size that is a multiple of 128.
bool IsOldTXTDocument(const QString& fileName, const QByteArray& bytes);
// The two texts of such a file; false when it is shorter than its header. A
// final run without a terminator is kept as a last paragraph.
bool ParseOldTXT(const QByteArray& bytes, OldTxtDocument& doc);
// Fills an emptied engine with paragraphs in the font of base.
void FillOldText(TWPRTFTextIo* engine, const std::vector<OldTxtParagraph>& text, const TAttr& base);

// The text of each paragraph of an engine.
QStringList ParagraphTexts(TWPRTFTextIo* engine);
