// The page options of a document (";WIDTH", ";LENGTH", ";LEFT", ";RIGHT",
// ";TOP", ";BOTTOM"): each setter works on the document window of the current
// document file, converts the value to twips by its unit letter and refuses a
// page or margin that leaves no room or lies in the printer's unprintable edge.
//
// Units: "C"/"c" centimetres (x 567), "I"/"i" inches (x 1440), "F"/"f" cells
// of the document font (the width of "M", or for lengths the line height, in
// the editor's resolution); any other letter gives -1, which every check
// refuses. ErrorCode 2 when no window shows the current document file, 33 for
// a refused value; otherwise the value is stored and the document laid out.
#pragma once

#include <QString>

class TSysWPEditForm;

// The last open document window whose file is the current document file.
TSysWPEditForm* CurrentDocumentWindow();
// Twips for a value in a unit, measured for the form's editor; -1 for an
// unknown unit. vertical picks line heights for "F".
int WPUnitsToTwips(TSysWPEditForm* form, const QString& unit, double value, bool vertical);

void SetWPPageWidth(const QString& unit, double value);
void SetWPPageLength(const QString& unit, double value);
void SetWPLeftMargin(const QString& unit, double value);
void SetWPRightMargin(const QString& unit, double value);
void SetWPTopMargin(const QString& unit, double value);
void SetWPBottomMargin(const QString& unit, double value);
