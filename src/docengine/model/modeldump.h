// A canonical text dump of an engine's document, for comparing documents.
//
// Two documents that hold the same text, attributes, paragraph properties,
// header values and object references dump to the same text, whatever their
// layout state: line breaks, measured metrics and the needs-format flag are left
// out unless asked for. Characters run together per paragraph, and attributes
// are written as runs, so a paragraph split differently into lines dumps the
// same. Tests of editing, undo and the readers compare documents through it.
#pragma once

#include <QString>

class TWPRTFText;

struct TWPDumpOptions {
  bool Header = true;   // page, fonts, palette, tabs
  bool Lines = false;   // each line with its length, capacity and flags
  bool Metrics = false; // measured widths, heights, ascents and line positions
};

QString DumpModel(const TWPRTFText& engine, const TWPDumpOptions& options = {});
// The whole text, a CR at each paragraph end but the last.
QString PlainText(const TWPRTFText& engine);
