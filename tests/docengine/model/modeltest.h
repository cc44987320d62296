// Shared fixture of the text-model tests: fresh engine settings, no printers,
// and small helpers that build documents in code.
#pragma once

#include <QStringList>
#include <gtest/gtest.h>

#include "docengine/formats/formats.h"
#include "docengine/model/model.h"
#include "core/convert.h"

class ModelTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetEngineSettings();
    InitDocFormats();
    SetPrinterDirectory(std::make_unique<TWPFixedPrinterDirectory>());
  }
  void TearDown() override { ResetEngineSettings(); }
};

// Makes the engine's text the given paragraphs, each in one line.
inline void SetParagraphs(TWPRTFText& e, const QStringList& paragraphs) {
  e.Clear();
  for (int i = 0; i < paragraphs.size(); ++i) {
    if (i == 0) e.SetParagraphText(1, paragraphs[0], nullptr);
    else e.InsertParagraphText(i, paragraphs[i], nullptr);
  }
}

// Splits the line holding paragraph position `at` into two lines there.
inline void SplitLine(TWPRTFText& e, TParagraph* p, int at) {
  TLine* l = p->FirstLine;
  while (l && at > l->Length) {
    at -= l->Length;
    l = l->Next;
  }
  ASSERT_NE(l, nullptr);
  const QString tail = l->Chars().mid(at).toString();
  const TAttr attr = l->HasAttrs() && at < l->Length ? l->Attr[size_t(at)] : e.CurrentAttr;
  e.ReplaceLineText(p, l, at, l->Length - at, QString(), nullptr);
  TLine* n = l;
  e.NewLine(n, int(tail.size()));
  e.ReplaceLineText(p, n, 0, 0, tail, &attr);
}
