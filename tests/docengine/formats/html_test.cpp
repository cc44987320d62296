// The HTML subset through the engine: what the reader makes of tags, entities,
// fonts, lists, tables and comments, what the writer writes for each kind of
// paragraph and run, and that no document content comes out as markup.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "rtftest.h"

namespace {

class HtmlTest : public RtfTest {
 protected:
  // LoadHtml clears the target first, so the document holds only the parsed HTML; InsertHtml alone
  // reads into whatever the engine already holds, which lets a test change an engine setting
  // between Clear and the read.
  void LoadHtml(const QByteArray& html, TWPRTFTextPaint* engine = nullptr) {
    TWPRTFTextPaint& target = engine ? *engine : *e;
    target.Clear();
    InsertHtml(html, &target);
  }
  void InsertHtml(const QByteArray& html, TWPRTFTextPaint* engine = nullptr) {
    TWPRTFTextPaint& target = engine ? *engine : *e;
    // QBuffer needs a non-const byte array, and html is a const reference, so the bytes are copied
    // first.
    QByteArray copy = html;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // The format is set on every call, so the HTML reader is used whatever format the engine held
    // before.
    target.TextLoadFormat = "HTML";
    target.LoadFromStream(&buffer);
    // EXPECT rather than ASSERT: a failed read is reported, but the test goes on and checks the
    // document anyway.
    EXPECT_EQ(target.LastIOResult, ioOK);
  }
  QString SaveHtml(TWPRTFTextPaint* engine = nullptr) {
    TWPRTFTextPaint& source = engine ? *engine : *e;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    source.TextSaveFormat = "HTML";
    source.SaveToStream(&buffer);
    EXPECT_EQ(source.LastIOResult, ioOK);
    // A trailing NUL, if the writer put one there, is dropped so that string comparisons see only
    // the markup.
    if (bytes.endsWith('\0')) bytes.chop(1);
    return QString::fromUtf8(bytes);
  }
  // The body of the written HTML (after "<BODY>" CRLF).
  QString Body() {
    const QString html = SaveHtml();
    // Eight is the length of "<BODY>" plus CRLF. With soOnlyHTMLBody there is no such marker, and
    // the whole output is returned.
    const qsizetype at = html.indexOf(QLatin1String("<BODY>\r\n"));
    return at < 0 ? html : html.mid(at + 8);
  }
  // Only meaningful for indices of paragraphs that carry pfTableCell.
  const TParObjectTable* Cell(int index) { return e->GetParObjectTable(Par(index)); }
};

}  // namespace

// ---- Reading ----

TEST_F(HtmlTest, EmptyStreamIsOneEmptyParagraph) {
  // Even an empty stream leaves one paragraph, and that paragraph has SpaceAfter 50.
  LoadHtml("");
  EXPECT_EQ(Paragraphs(), QStringList({""}));
  EXPECT_EQ(Par(0)->SpaceAfter, 50);
}

TEST_F(HtmlTest, ParagraphTagsAndAlignment) {
  // Tag and attribute names match in any case. Two "p" tags in a row give one empty paragraph.
  // "justified" changes nothing here: "y" and "z" share a paragraph.
  LoadHtml("<P ALIGN=CENTER>one<p align=center>two<p>x<p><p>y<justified>z</justified>");
  EXPECT_EQ(Paragraphs(), QStringList({"one", "two", "x", "", "yz"}));
  EXPECT_EQ(Par(0)->Align, paralCenter);  // a first "p" makes no empty paragraph
  EXPECT_EQ(Par(1)->Align, paralCenter);
  EXPECT_EQ(Par(2)->Align, paralLeft);
  // The reader ends a paragraph at "br". "justify" starts no paragraph, but it gives the paragraph
  // it is in block alignment.
  LoadHtml("a<br>b<justify>c");
  EXPECT_EQ(Paragraphs(), QStringList({"a", "bc"}));
  EXPECT_EQ(Par(1)->Align, paralBlock);
}

TEST_F(HtmlTest, BlanksFoldAndLineEndsOfEveryPlatform) {
  // Blanks, tabs and all three line-end forms fold into one blank. Leading blanks vanish, and the
  // blank before "<b>" and the one inside it fold together.
  LoadHtml("  a \t\r\n  b\nc\rd  <b> e</b>");
  EXPECT_EQ(ParagraphText(*Par(0)), "a b c d e");
  // Inside "pre", blanks are kept and each line-end form starts a new paragraph, which is marked
  // pfKeepLineBreaks and set in Courier New.
  LoadHtml("<pre>x  y\r\nz\nw\rv</pre>");
  EXPECT_EQ(Paragraphs(), QStringList({"x  y", "z", "w", "v"}));
  EXPECT_TRUE(Par(1)->Has(pfKeepLineBreaks));
  EXPECT_EQ(e->Header.FontName(AttrAt(Par(0), 0).Font), "Courier New");
}

TEST_F(HtmlTest, Entities) {
  struct Case {
    const char* html;
    QString text;
  };
  // Named entities are case-sensitive (AElig versus aelig). "&#0;" and an unknown name both
  // vanish, and "&T " loses its ending blank as well. "&lt" without a semicolon still reads. A
  // code point beyond 16 bits, 128512, becomes the two-unit U+1F600.
  const Case cases[] = {
      {"&AElig;&aelig;", QStringLiteral("\u00C6\u00E6")},
      {"&#65;&#0;&nosuch;.", QStringLiteral("A.")},
      {"AT&T rocks", QStringLiteral("ATrocks")},
      {"a&lt;b&gt;&amp;&quot;&nbsp;&copy;&yuml;", QStringLiteral("a<b>&\"\u00A0\u00A9\u00FF")},
      {"&#8364;&#128512;&lt&gt;", QStringLiteral("\u20AC\U0001F600<>")},
  };
  // LoadHtml clears the engine, so each case reads into an empty document; the HTML is printed
  // when a case fails.
  for (const Case& c : cases) {
    LoadHtml(c.html);
    EXPECT_EQ(ParagraphText(*Par(0)), c.text) << c.html;
  }
}

TEST_F(HtmlTest, TextIsUtf8OrWindows1252) {
  // Valid UTF-8 is decoded as UTF-8. Bytes that are not valid UTF-8 are read as Windows-1252,
  // where 0x80 is the euro sign.
  LoadHtml("caf\xC3\xA9 \xE4\xB8\xAD");
  EXPECT_EQ(ParagraphText(*Par(0)), QStringLiteral("caf\u00E9 \u4E2D"));
  LoadHtml("caf\xE9 \x80");
  EXPECT_EQ(ParagraphText(*Par(0)), QStringLiteral("caf\u00E9 \u20AC"));
}

TEST_F(HtmlTest, FontsSizesAndColours) {
  // HTML sizes: 1 is 8 pt, 3 is 12, 5 is 18 and 7 is 36. So base 3 plus 2 gives 18, size 9 clamps
  // to 7 (36 pt) and 0 clamps to 1 (8 pt). "small" steps one size down from the base, to 10 pt.
  LoadHtml("<basefont size=3><font size=\"+2\">a</font><font size=9>b</font><font size=0>c</font>"
           "<font face=courier color=red bgcolor=\"#00FF00\">d</font><font color=nosuch>e</font>"
           "<b><i><u><sup>f</sup></u></i></b><small>g</small>h");
  const QString text = ParagraphText(*Par(0));
  ASSERT_EQ(text, "abcdefgh");
  EXPECT_EQ(AttrAt(Par(0), 0).Size, 18);
  EXPECT_EQ(AttrAt(Par(0), 1).Size, 36);
  EXPECT_EQ(AttrAt(Par(0), 2).Size, 8);
  const TAttr d = AttrAt(Par(0), 3);
  EXPECT_EQ(e->Header.FontName(d.Font), "Courier New");
  EXPECT_EQ(e->Header.Palette[size_t(d.TextColor())], RGBValue(255, 0, 0));
  EXPECT_EQ(e->Header.Palette[size_t(d.BackColor())], RGBValue(0, 255, 0));
  // The top byte of a palette entry is masked off, so only the RGB part must be zero.
  EXPECT_EQ(e->Header.Palette[size_t(AttrAt(Par(0), 4).TextColor())] & 0xFFFFFF, 0);  // unknown: black
  EXPECT_EQ(AttrAt(Par(0), 5).Style & (afsBold | afsItalic | afsUnderline | afsSuper),
            afsBold | afsItalic | afsUnderline | afsSuper);
  EXPECT_EQ(AttrAt(Par(0), 6).Size, 10);  // one size below the base
  EXPECT_EQ(AttrAt(Par(0), 7).Size, 12);
  // Sixteen colours: the sixteenth takes the nearest one.
  QByteArray many;
  // Sixteen greys, from #080808 (i = 0) to #F8F8F8 (i = 15), stepping by 0x10 per channel. The
  // last one gets no slot of its own and shares the index of #E8E8E8.
  for (int i = 0; i < 16; ++i) many += QStringLiteral("<font color=\"#%1%1%1\">x</font>").arg(i * 16 + 8, 2, 16, QChar(u'0')).toLatin1();
  LoadHtml(many);
  EXPECT_EQ(AttrAt(Par(0), 15).TextColor(), AttrAt(Par(0), 14).TextColor());
}

TEST_F(HtmlTest, ListsNumberAndIndent) {
  // "ol TYPE=i" gives roman outline numbering and a plain "ol" gives arabic. "ul" gets a bullet
  // number style instead of an outline level. Text after the lists has no numbering and no indent.
  LoadHtml("<ol TYPE=i><li>one<li>two</ol><ol><li>three</ol><ul><li>bullet</ul>after");
  EXPECT_EQ(Paragraphs(), QStringList({"one", "two", "three", "bullet", "after"}));
  // OutlineLevel is 1-based, hence the minus one when indexing Outline.Level.
  EXPECT_EQ(e->Outline.Level[size_t(Par(0)->OutlineLevel - 1)].Style, wp_i);
  EXPECT_EQ(e->Outline.Level[size_t(Par(2)->OutlineLevel - 1)].Style, wp_1);
  ASSERT_NE(Par(3)->NumberStyle, 0);
  EXPECT_EQ(static_cast<const TWPNumberStyleRec*>(e->NumberStyles.ItemDataById(Par(3)->NumberStyle))->Style,
            wp_bullet);
  EXPECT_GT(Par(0)->IndentLeft, 0);
  EXPECT_EQ(Par(4)->NumberStyle, 0);
  EXPECT_EQ(Par(4)->OutlineLevel, 0);
  EXPECT_EQ(Par(4)->IndentLeft, 0);
  // Levels stop at fifteen; a closing tag at level 0 stays there.
  QByteArray deep;
  // Twenty opening tags pass the fifteen-level limit, and twenty-five closing tags outnumber them.
  // The read must still succeed, and "y" must end up unindented.
  for (int i = 0; i < 20; ++i) deep += "<ul>";
  deep += "<li>x";
  for (int i = 0; i < 25; ++i) deep += "</ul>";
  deep += "y";
  LoadHtml(deep);
  EXPECT_EQ(e->LastIOResult, ioOK);
  EXPECT_EQ(Par(1)->IndentLeft, 0);
}

TEST_F(HtmlTest, TablesWithSpansAndShortRows) {
  // The second row has three cells, so the table is three columns wide. The rows of two cells and
  // one cell are padded to three, giving 3 × 3 = 9 cells. "after" follows as a plain paragraph.
  LoadHtml("<table border=1><tr><td>a<td>b<tr><td>c<td>d<td>e<tr><td>f</table>after");
  int cells = 0;
  for (TParagraph* p = e->FirstPar; p; p = p->Next)
    if (p->Has(pfTableCell)) ++cells;
  EXPECT_EQ(cells, 9);  // three columns, short rows completed
  EXPECT_EQ(Paragraphs().last(), "after");
  EXPECT_FALSE(e->LastParagraph()->Has(pfTableCell));
  // A cell two rows high covers the cell below it.
  LoadHtml("<table><tr><td rowspan=2>tall<td>b<tr><td>d</table>");
  const QStringList texts = Paragraphs();
  int covered = -1;
  for (int i = 0; i < texts.size(); ++i)
    if (Par(i)->Has(pfTableCell) && Cell(i)->Span == TParObjectTable::CoveredCell) covered = i;
  ASSERT_GE(covered, 0);
  EXPECT_EQ(texts[covered + 1], "d");
  const int tall = int(texts.indexOf("tall"));
  EXPECT_EQ(Cell(tall)->Span >> 4, 1);
  // Spans beyond what four bits hold are clamped.
  LoadHtml("<table><tr><td colspan=40 rowspan=99>wide<td>x<tr><td>y<td>z</table>");
  const int wide = int(Paragraphs().indexOf("wide"));
  ASSERT_GE(wide, 0);
  EXPECT_LE(Cell(wide)->Span & 0x0F, 15);
  EXPECT_EQ(Cell(wide)->Span >> 4, 14);
  EXPECT_NE(Cell(wide)->Span, TParObjectTable::CoveredCell);
  // Breaks inside a cell stay in the cell.
  LoadHtml("<table><tr><td>one<br>two<td>x</table>");
  // The "br" becomes a line break inside the cell's own paragraph instead of a new paragraph.
  EXPECT_EQ(ParagraphText(*Par(1)), QStringLiteral("one\ntwo"));
}

TEST_F(HtmlTest, HeadingsMakeNamedStyles) {
  // h1 creates a paragraph style named "H1" that is centred and 22 pt. The next text is back at
  // style 0 and 10 pt. The h2's align attribute wins over its style, and headings are bold.
  LoadHtml("<h1>Title</h1>text<h2 align=right>Sub</h2>");
  EXPECT_EQ(Paragraphs(), QStringList({"Title", "text", "Sub"}));
  QString name = "H1";
  int id = 0;
  // FindParStyle takes the name and the id by reference and fills in id when it finds the style.
  ASSERT_NE(e->FindParStyle(name, id), nullptr);
  EXPECT_EQ(Par(0)->StyleId, id);
  EXPECT_EQ(Par(0)->Align, paralCenter);
  EXPECT_EQ(AttrAt(Par(0), 0).Size, 22);
  EXPECT_EQ(Par(1)->StyleId, 0);
  EXPECT_EQ(AttrAt(Par(1), 0).Size, 10);  // the heading's attribute ends with it
  EXPECT_EQ(Par(2)->Align, paralRight);
  EXPECT_TRUE(AttrAt(Par(2), 0).Has(afsBold));
}

TEST_F(HtmlTest, AnchorsLinksAndBookmarks) {
  // A link's href follows its visible text as a hidden run, which gives "herepage.htm". Index 4 is
  // the "p" of that target: it is hidden, not linked. The anchor's name is stored in Strings, and
  // only "there" carries the bookmark, not the final ".".
  LoadHtml("<a href=\"page.htm\">here</a> and <a name=\"mark\">there</a>.");
  const QString text = ParagraphText(*Par(0));
  EXPECT_EQ(text, "herepage.htm and there.");
  EXPECT_TRUE(AttrAt(Par(0), 0).Has(afsHyperLink));
  EXPECT_TRUE(AttrAt(Par(0), 4).Has(afsHidden));
  EXPECT_FALSE(AttrAt(Par(0), 4).Has(afsHyperLink));
  EXPECT_EQ(e->Strings, QStringList({"mark"}));
  EXPECT_TRUE(AttrAt(Par(0), int(text.indexOf("there"))).Has(afsBookmark));
  EXPECT_FALSE(AttrAt(Par(0), int(text.size()) - 1).Has(afsBookmark));
}

TEST_F(HtmlTest, TitleStyleAndComments) {
  // Blanks in the title fold to one. Style sheet content is dropped. Comments nest, so everything
  // from the first "<!--" to the second "-->" disappears and leaves "ab". By default, no footnote
  // records a comment.
  LoadHtml("<html><head><title>My  Doc</title><style>p {color:red}</style></head>"
           "<body>a<!-- note <!-- inner --> still -->b</body></html>");
  EXPECT_EQ(e->Header.Title, "My Doc");
  EXPECT_EQ(Paragraphs(), QStringList({"ab"}));
  EXPECT_TRUE(e->Footnotes.empty());
  e->Clear();
  // With shcHiddenFootnote, the comment is kept whole in a footnote record. A single hidden "!" at
  // index 1 marks its place, and the "b" after it is ordinary text.
  e->HTMLStoreComment = shcHiddenFootnote;
  InsertHtml("a<!-- kept -->b");
  ASSERT_EQ(e->Footnotes.size(), 1u);
  EXPECT_EQ(e->Footnotes.front().Comment, "<!-- kept -->");
  EXPECT_EQ(ParagraphText(*Par(0)), "a!b");
  EXPECT_TRUE(AttrAt(Par(0), 1).Has(afsIsFootnote));
  EXPECT_TRUE(AttrAt(Par(0), 1).Has(afsHidden));
  EXPECT_FALSE(AttrAt(Par(0), 2).Has(afsIsFootnote));
}

TEST_F(HtmlTest, RuleParagraph) {
  // "hr" becomes a paragraph of its own, holding one no-break space at size 1 with BorderFlags 7.
  // The flags do not carry over to the next paragraph, and the writer turns the paragraph back
  // into "<hr>".
  LoadHtml("before<hr>after");
  ASSERT_EQ(Paragraphs(), QStringList({"before", QStringLiteral("\u00A0"), "after"}));
  EXPECT_EQ(Par(1)->BorderFlags, 7);
  EXPECT_EQ(AttrAt(Par(1), 0).Size, 1);
  EXPECT_EQ(Par(2)->BorderFlags, 0);
  EXPECT_TRUE(Body().contains("<hr>"));
}

TEST_F(HtmlTest, BodyBackgroundComesOnlyFromTheDocumentsFolder) {
  // dir/img/back.bmp and dir/outside.bmp lie outside the document folder dir/doc, and only
  // dir/doc/img/back.bmp lies inside it. The name is resolved against HTMLFilePath.
  QTemporaryDir dir;
  QDir(dir.path()).mkdir("img");
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(dir.filePath("img/back.bmp")));
  ASSERT_TRUE(image.save(dir.filePath("outside.bmp")));
  const QString inner = dir.filePath("doc");
  QDir(dir.path()).mkdir("doc");
  QDir(inner).mkdir("img");
  ASSERT_TRUE(image.save(inner + "/img/back.bmp"));
  struct Case {
    const char* name;
    bool loads;
  };
  // Only relative names that stay inside the folder load, with either slash as separator. A parent
  // step, an absolute path, a drive, a URL and a path that climbs out after descending are all
  // refused.
  const Case cases[] = {{"img/back.bmp", true},     {"img\\back.bmp", true},  {"../outside.bmp", false},
                        {"/etc/passwd", false},     {"C:\\x.bmp", false},     {"http://host/x.bmp", false},
                        {"img/../../outside.bmp", false}};
  for (const Case& c : cases) {
    e->Clear();
    // The image is reset for each case, so an image loaded in an earlier case cannot make a
    // refused case look loaded.
    e->BackgroundImage = QImage();
    e->BackgroundLoadFromFile = true;
    e->HTMLFilePath = inner + "/";
    InsertHtml(QByteArray("<body background=\"") + c.name + "\">x");
    EXPECT_EQ(!e->BackgroundImage.isNull(), c.loads) << c.name;
  }
}

// ---- Writing ----

TEST_F(HtmlTest, PlainParagraphsAndTheFrame) {
  // Paragraphs with default properties end in "<br>" and CRLF, not in "p" tags. FONT tags are
  // stripped before the comparison, so the expectation does not depend on the font markup.
  DocBuilder(*e).Par().Text("a").Par().Text("b").Par().Text("c");
  const QString html = SaveHtml();
  EXPECT_TRUE(html.startsWith("<HTML><HEAD>\r\n<BASEFONT FACE=")) << html.toStdString();
  EXPECT_TRUE(html.endsWith("</BODY></HTML>")) << html.toStdString();
  QString body = Body();
  body.remove(QRegularExpression(QStringLiteral("</?FONT[^>]*>")));
  EXPECT_EQ(body, "a<br>\r\nb<br>\r\nc<br>\r\n</BODY></HTML>");
  // soOnlyHTMLBody drops the HEAD and the frame, and soIgnoreHTMLFont drops the FONT tags; what
  // remains is exactly the body lines.
  e->Header.StoreOptions = OptionBit(soOnlyHTMLBody) | OptionBit(soIgnoreHTMLFont);
  EXPECT_EQ(SaveHtml(), "a<br>\r\nb<br>\r\nc<br>\r\n");
}

TEST_F(HtmlTest, WriterForms) {
  // Each expectation below holds only the paragraph just built.
  e->Header.StoreOptions = OptionBit(soOnlyHTMLBody) | OptionBit(soIgnoreHTMLFont);
  TParagraphProps centred;
  centred.Align = paralCenter;
  DocBuilder(*e).Par(centred).Text("mid");
  // Any alignment other than left is written as a "p" with ALIGN and closed with "</p>" instead of
  // "<br>".
  EXPECT_EQ(SaveHtml(), "<p ALIGN=\"CENTER\">mid</p>\r\n");
  DocBuilder(*e).Par().Text("a  b   c");
  // In a run of n blanks, the first n−1 become &nbsp; and the last stays a plain blank: two blanks
  // give "&nbsp; " and three give "&nbsp;&nbsp; ".
  EXPECT_EQ(SaveHtml(), "a&nbsp; b&nbsp;&nbsp; c<br>\r\n");
  // A hidden run right after a link supplies the href and is not written itself. A link with no
  // such run uses its own text as the target.
  DocBuilder(*e).Par().Text("here", MakeAttr(0, 10, afsHyperLink)).Text("page.htm", MakeAttr(0, 10, afsHidden));
  EXPECT_EQ(SaveHtml(), "<A HREF=\"page.htm\">here</A><br>\r\n");
  DocBuilder(*e).Par().Text("http://x", MakeAttr(0, 10, afsHyperLink)).Text(" end");
  EXPECT_EQ(SaveHtml(), "<A HREF=\"http://x\">http://x</A> end<br>\r\n");
  DocBuilder d(*e);
  e->Strings = QStringList({"bm"});
  // The bookmark's name is taken from Strings ("bm") and written as NAME in the same A tag as the
  // HREF.
  d.Par().Text("link", MakeAttr(0, 10, afsHyperLink | afsBookmark, 0, 0)).Text("t.htm", MakeAttr(0, 10, afsHidden));
  EXPECT_EQ(SaveHtml(), "<A HREF=\"t.htm\" NAME=\"bm\">link</A><br>\r\n");
  // A hidden run that does not follow a link is left out of the output.
  DocBuilder(*e).Par().Text("x").Text("y", MakeAttr(0, 10, afsHidden)).Text("z");
  EXPECT_EQ(SaveHtml(), "xz<br>\r\n");
  // The characters <, & and " become named entities, é becomes &eacute;, and € and 中 become
  // decimal references (8364, 20013). The "\n" writes a "<br>", and the paragraph end adds
  // another.
  DocBuilder(*e).Par().Text(QStringLiteral("<\u00E9\u20AC\u4E2D&\"\n"));
  EXPECT_EQ(SaveHtml(), "&lt;&eacute;&#8364;&#20013;&amp;&quot;<br>\r\n<br>\r\n");
}

TEST_F(HtmlTest, HeadingsListsTablesAndRulesWritten) {
  e->Header.StoreOptions = OptionBit(soOnlyHTMLBody);
  // The options are set again after each load, so the save uses them whatever the load left.
  LoadHtml("<h2>Head <b>bold</b></h2>");
  e->Header.StoreOptions = OptionBit(soOnlyHTMLBody);
  QString html = SaveHtml();
  // The heading is written as H2 with an explicit ALIGN. The bold run inside it gets no "b" tag.
  EXPECT_TRUE(html.startsWith("<H2 ALIGN=\"LEFT\">Head bold</H2>")) << html.toStdString();
  EXPECT_FALSE(html.contains("<b>"));

  // Three list items are written inside one "ol", opened once and closed before "plain".
  LoadHtml("<ol><li>one<li>two<li>three</ol>plain");
  e->Header.StoreOptions = OptionBit(soOnlyHTMLBody) | OptionBit(soIgnoreHTMLFont);
  html = SaveHtml();
  EXPECT_TRUE(html.contains("<li>three</li>\r\n</ol>\r\nplain")) << html.toStdString();
  EXPECT_EQ(html.count("<ol TYPE=1>"), 1) << html.toStdString();

  // A 2 × 2 table gives one "table" tag, two rows and four cells, and the last cell closes both
  // the row and the table.
  LoadHtml("<table border=1><tr><td>a<td>b<tr><td>c<td>d</table>end");
  e->Header.StoreOptions = OptionBit(soOnlyHTMLBody) | OptionBit(soIgnoreHTMLFont);
  html = SaveHtml();
  EXPECT_EQ(html.count("<table"), 1) << html.toStdString();
  EXPECT_EQ(html.count("<tr>"), 2) << html.toStdString();
  EXPECT_EQ(html.count("<td"), 4) << html.toStdString();
  EXPECT_TRUE(html.contains("d</td>\r\n</tr>\r\n</table>")) << html.toStdString();
}

TEST_F(HtmlTest, WrittenTablesListsBoxesAndFontsInTheirForms) {
  // The width is (text width − left − right) / text width × 100, rounded. At a text width of 10000
  // twips, for instance, a left indent of 1000 gives 90. A left indent alone pushes the table to
  // the right, a right indent alone to the left, and equal or no indents centre it.
  e->Header.StoreOptions = OptionBit(soOnlyHTMLBody) | OptionBit(soIgnoreHTMLFont);
  // A row of two cells, 40 % and 60 % wide, the second empty; the table's
  // indents set its width and the side it keeps to.
  struct Case {
    int left, right;
    QString div, width;
  };
  const int textWidth = e->TextWidthTwips();
  const Case cases[] = {{0, 0, "center", "100"},
                        {1000, 0, "right", QString::number(qRound(double(textWidth - 1000) / textWidth * 100))},
                        {0, 500, "left", QString::number(qRound(double(textWidth - 500) / textWidth * 100))},
                        {400, 400, "center", QString::number(qRound(double(textWidth - 800) / textWidth * 100))}};
  for (const Case& c : cases) {
    DocBuilder d(*e);
    const int table = e->AddTable("T", c.left, c.right, 0);
    for (int cell = 0; cell < 2; ++cell) {
      TParagraphProps props;
      // The first cell is flagged as having a next cell and the second as having a previous one,
      // which joins them into one row.
      props.Flags = pfTableCell | (cell == 0 ? pfCellHasNext : pfCellHasPrev);
      d.Par(props).Text(cell == 0 ? "a" : "");
      TParObjectTable* t = e->GetParObjectTable(d.Current());
      t->TableId = table;
      // Shares are in 255ths: 102/255 is 40 % and 153/255 is 60 %. The second cell starts where
      // the first one ends, at 102.
      t->StartShare = uint8_t(cell * 102);
      t->WidthShare = uint8_t(cell == 0 ? 102 : 153);
    }
    d.Par().Text("end");
    // The empty cell is written as &nbsp;. The table is wrapped in a div carrying its side, and a
    // left div follows for the text after it.
    EXPECT_EQ(SaveHtml(), "<div align=\"" + c.div + "\">\r\n<table BORDER=\"0\" cellspacing=\"0\" width = \"" +
                              c.width + "%\"><tr><td width=\"40%\">a</td>\r\n<td width=\"60%\">&nbsp;</td>\r\n"
                              "</tr>\r\n</table><div align=\"left\">\r\nend<br>\r\n")
        << c.left << " " << c.right;
  }
  // Lists, an empty numbered paragraph and a boxed paragraph.
  LoadHtml("<ol type=A><li>x</ol>y");
  e->Header.StoreOptions = OptionBit(soOnlyHTMLBody) | OptionBit(soIgnoreHTMLFont);
  EXPECT_EQ(SaveHtml(), "<ol TYPE=A><li>x</li>\r\n</ol>\r\ny<br>\r\n");
  TParagraphProps numbered;
  numbered.OutlineLevel = 1;
  // The second numbered paragraph is empty and is written as "<p></p>" inside the list. The
  // outline style is set after building and still decides TYPE=i.
  DocBuilder(*e).Par(numbered).Text("x").Par(numbered).Par().Text("y");
  e->Outline.Level[0].Style = wp_i;
  EXPECT_EQ(SaveHtml(), "<ol TYPE=i><li>x</li>\r\n<p></p>\r\n</ol>\r\ny<br>\r\n");
  LoadHtml("<ul><li>x</ul>");
  e->Header.StoreOptions = OptionBit(soOnlyHTMLBody) | OptionBit(soIgnoreHTMLFont);
  EXPECT_EQ(SaveHtml(), "<ul><li>x</li>\r\n</ul>\r\n");
  TParagraphProps boxed;
  // A paragraph with border, top and bottom flags is written as a one-cell bordered table.
  boxed.BorderFlags = bfBorder | bfTop | bfBottom;
  DocBuilder(*e).Par(boxed).Text("in").Par().Text("out");
  EXPECT_EQ(SaveHtml(), "\r\n<table BORDER><td>in</td></table>\r\nout<br>\r\n");
  // The FONT tag names face, HTML size and colours; style tags come first.
  e->Header.StoreOptions = OptionBit(soOnlyHTMLBody);
  DocBuilder b(*e);
  const int arial = e->Header.AddFont("Arial");
  e->Header.Palette[1] = RGBValue(255, 0, 0);
  e->Header.Palette[2] = RGBValue(0, 0, 128);
  // Colour byte 0x21 sets text colour 1 (#FF0000) and background 2 (#000080). 14 pt is HTML size
  // 4. The b and i tags go outside FONT. With size 0 and no colour, the second run gets a FONT tag
  // with FACE only.
  b.Par().Text("x", MakeAttr(arial, 14, afsBold | afsItalic, 0x21)).Text("y", MakeAttr(arial, 0));
  EXPECT_EQ(SaveHtml(), "<b><i><FONT FACE=\"Arial\" SIZE=4 COLOR=\"#FF0000\" BGCOLOR=\"#000080\">x</FONT></i></b>"
                        "<FONT FACE=\"Arial\">y</FONT><br>\r\n");
}

TEST_F(HtmlTest, ReadWriteReadKeepsTheText) {
  // Every construct the reader knows is saved and read into a fresh engine. The paragraph texts
  // and the title must match.
  LoadHtml("<html><head><title>T</title></head><body><h1>Head</h1><p align=center>Some <b>bold</b> and "
           "<i>italic</i> &amp; <font color=red size=5>red</font> text.</p><ol><li>one<li>two</ol>"
           "<table border=1><tr><td>a<td>b</tr><tr><td>c<td>d</tr></table><a href=\"x.htm\">link</a>"
           "<hr>end</body></html>");
  const QStringList first = Paragraphs();
  const QString html = SaveHtml();
  auto copy = NewEngine();
  LoadHtml(html.toUtf8(), copy.get());
  EXPECT_EQ(Paragraphs(copy.get()), first) << html.toStdString();
  EXPECT_EQ(copy->Header.Title, "T");
}

TEST_F(HtmlTest, HostileContentComesOutEscaped) {
  // Every string the writer takes from the model holds markup: the title, a font name, a bookmark
  // name, a footnote, a kept comment, an RTF-code run, a link target and a style name.
  DocBuilder d(*e);
  e->Header.Title = "</title><script>alert(1)</script>";
  const int font = e->Header.AddFont("Ev\"il><script>");
  e->Strings = QStringList({"a\"><script>x</script>"});
  const TWPFootnoteRec* note = e->AddFootnote('#', 0, "<b onmouseover=x>note</b>");
  TWPFootnoteRec* comment = e->AddFootnote('!', 1, QString());
  comment->Comment = "<!-- x --><script>y</script><!---><img src=z>---><!-- -->";
  d.Par()
      .Text("<script>", MakeAttr(font, 10))
      .Text("m", MakeAttr(0, 10, afsBookmark, 0, 0))
      .Text("1", MakeAttr(0, 10, afsIsFootnote, 0, note->Id))
      .Text("!", MakeAttr(0, 10, afsIsFootnote, 0, comment->Id))
      .Text("{\\rtf <img src=x onerror=y>}", MakeAttr(0, 10, afsIsRTFCode))
      .Text("click", MakeAttr(0, 10, afsHyperLink))
      .Text("javascript:\"><script>z</script>", MakeAttr(0, 10, afsHidden));
  TParagraphProps h;
  h.StyleId = e->AddParStyle(TParagraphRec(), "H1\"><x");
  d.Par(h).Text("styled");
  const QString html = SaveHtml();
  QString outside = html;
  // The greedy pattern removes everything from the first "<!--" to the last "-->". Because the
  // output holds only one "-->", only the kept comment goes. Any tag left outside it means model
  // text came out as markup.
  outside.remove(QRegularExpression(QStringLiteral("<!--.*-->")));
  EXPECT_FALSE(outside.contains("<script")) << html.toStdString();
  EXPECT_FALSE(outside.contains("<img")) << html.toStdString();
  EXPECT_FALSE(outside.contains("<b ")) << html.toStdString();
  EXPECT_FALSE(outside.contains("<x")) << html.toStdString();
  // "il\"" can only appear if the quote in the font name was written unescaped.
  EXPECT_FALSE(outside.contains("il\"")) << html.toStdString();
  EXPECT_TRUE(html.contains("&lt;/title&gt;&lt;script&gt;")) << html.toStdString();
  // A kept comment goes back as one comment that nothing inside can end.
  EXPECT_EQ(html.count("-->"), 1) << html.toStdString();
  auto copy = NewEngine();
  LoadHtml(html.toUtf8(), copy.get());
  EXPECT_EQ(copy->Header.Title, e->Header.Title);
  // Read back, the title and the "<script>" run come out as plain text, not as tags.
  EXPECT_TRUE(ParagraphText(*copy->FirstPar).contains("<script>"));
}
