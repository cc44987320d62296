// dBASE, ASCII and CSV tables through TTable: written and read back field for
// field, a .DBF built by hand from the format's description, damaged files
// refused, an ASCII table with its schema in both forms, and CSV with quotes,
// separators and line ends inside its fields.
#include <QFile>

#include "core/datetime.h"
#include "tests_dbutil.h"

namespace {

// Helpers for files in the test directory: Bytes and Write read or replace a whole file, Day gives
// the day number used for date values, Rows collects every record's values, and AppendRows posts
// one record per row.
class ForeignTest : public DatabaseTest {
 protected:
  QByteArray Bytes(const QString& name) {
    QFile f(Path(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
  }
  void Write(const QString& name, const QByteArray& bytes) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  static double Day(int y, int m, int d) {
    double days = 0;
    EXPECT_TRUE(TryEncodeDate(y, m, d, days));
    return days;
  }
  // This moves the cursor from the first record to Eof, so a caller that reads fields afterwards
  // must move it back first.
  static std::vector<QVariantList> Rows(TTable& t) {
    std::vector<QVariantList> out;
    for (t.First(); !t.Eof(); t.Next()) {
      QVariantList row;
      for (int i = 0; i < t.FieldCount(); ++i) row << t.Fields(i)->Value();
      out.push_back(row);
    }
    return out;
  }
  // A row may be shorter than the field list; only its leading fields are set, and an invalid
  // QVariant leaves that field null.
  void AppendRows(TTable& t, const std::vector<QVariantList>& rows) {
    for (const QVariantList& row : rows) {
      t.Append();
      for (int i = 0; i < row.size(); ++i)
        if (row[i].isValid()) t.Fields(i)->SetValue(row[i]);
      t.Post();
    }
  }
};

TEST_F(ForeignTest, DbaseTableWrittenHereReadsBackFieldForField) {
  TTable t;
  t.TableName = Path("STOCK.DBF");
  t.FieldDefs.Add("NAME", ftString, 20);
  t.FieldDefs.Add("QTY", ftInteger);
  t.FieldDefs.Add("SMALL", ftSmallint);
  t.FieldDefs.Add("PRICE", ftFloat);
  t.FieldDefs.Add("PAID", ftBoolean);
  t.FieldDefs.Add("WHEN", ftDate);
  t.FieldDefs.Add("NOTE", ftMemo);
  // CreateTable builds the file from FieldDefs; because there is a memo field, a .DBT memo file is
  // written beside the .DBF.
  t.CreateTable();
  ASSERT_TRUE(QFile::exists(Path("STOCK.DBT"))) << "a memo field brings its memo file";
  // The rows cover a non-ASCII name, the ends of the integer ranges, a negative fraction, a memo
  // with a line break, and a record with every field null except a 600-character memo.
  std::vector<QVariantList> rows{
      {"bolt", qint64(10), qint64(-3), 2.5, true, Day(2024, 2, 29), "long note\nwith two lines"},
      {QString::fromUtf8("Müller"), qint64(-2147483647), qint64(32767), -0.125, false, Day(1999, 12, 31), QVariant()},
      {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QString(600, u'x')},
  };
  t.Open();
  AppendRows(t, rows);
  t.Close();

  TTable again;
  again.TableName = Path("STOCK.DBF");
  again.Open();
  ASSERT_EQ(again.FieldCount(), 7);
  EXPECT_EQ(again.FieldByName("NAME")->DataType(), ftString);
  EXPECT_EQ(again.FieldByName("QTY")->DataType(), ftInteger);
  EXPECT_EQ(again.FieldByName("SMALL")->DataType(), ftSmallint);
  EXPECT_EQ(again.FieldByName("PRICE")->DataType(), ftFloat);
  EXPECT_EQ(again.FieldByName("PAID")->DataType(), ftBoolean);
  EXPECT_EQ(again.FieldByName("WHEN")->DataType(), ftDate);
  EXPECT_EQ(again.FieldByName("NOTE")->DataType(), ftMemo);
  std::vector<QVariantList> read = Rows(again);
  ASSERT_EQ(read.size(), rows.size());
  // Values are compared as text, so a value that reads back in a different QVariant type with the
  // same text still matches; null must stay null.
  for (size_t r = 0; r < rows.size(); ++r)
    for (int i = 0; i < rows[r].size(); ++i) {
      const QVariant& want = rows[r][i];
      const QVariant& have = read[r][i];
      EXPECT_EQ(have.isValid(), want.isValid()) << r << "," << i;
      if (want.isValid()) {
        EXPECT_EQ(have.toString(), want.toString()) << r << "," << i;
      }
    }

  // An edit and a delete go to the file at once; the deleted record is marked, not removed.
  again.First();
  again.Edit();
  again.FieldByName("QTY")->SetValue(11);
  again.FieldByName("NOTE")->SetValue("changed");
  again.Post();
  again.Next();
  again.Delete();
  again.Close();
  QByteArray dbf = Bytes("STOCK.DBF");
  // The header's lengths are little-endian, with bytes 8 and 9 giving the header length and bytes
  // 10 and 11 the record length, so the second record's deletion flag is at headerLength plus one
  // recordLength.
  int headerLength = quint8(dbf[8]) | quint8(dbf[9]) << 8, recordLength = quint8(dbf[10]) | quint8(dbf[11]) << 8;
  // Byte 4, the low byte of the record count, is still 3 because a deleted record stays in the
  // file; the file ends with the 0x1A marker.
  EXPECT_EQ(dbf[0], char(0x83)) << "dBASE III with memo";
  EXPECT_EQ(quint8(dbf[4]), 3) << "three records in the header";
  EXPECT_EQ(dbf[headerLength + recordLength], '*') << "the second record marked deleted";
  EXPECT_EQ(dbf.back(), '\x1A');
  again.Open();
  // The deleted record is hidden, leaving two, and after Open the cursor is on the edited first
  // record.
  EXPECT_EQ(again.RecordCount(), 2);
  EXPECT_EQ(again.FieldByName("QTY")->AsInteger(), 11);
  EXPECT_EQ(again.FieldByName("NOTE")->AsString(), "changed");
  again.Last();
  EXPECT_EQ(again.FieldByName("NOTE")->AsString(), QString(600, u'x'));
  // New records keep numbering from the file's count.
  again.Append();
  again.FieldByName("NAME")->SetValue("nut");
  again.Post();
  again.Close();
  again.Open();
  EXPECT_EQ(again.RecordCount(), 3);
  again.Last();
  EXPECT_EQ(again.FieldByName("NAME")->AsString(), "nut");
  again.Close();
  // After EmptyTable the count byte is 0 and an exclusive open finds no records; DeleteTable
  // removes both the .DBF and its .DBT.
  again.EmptyTable();  // closed: the engine takes the exclusive lock for the moment
  EXPECT_EQ(quint8(Bytes("STOCK.DBF")[4]), 0);
  again.Exclusive = true;
  again.Open();
  EXPECT_TRUE(again.IsEmpty());
  again.Close();
  again.DeleteTable();
  EXPECT_FALSE(QFile::exists(Path("STOCK.DBF")));
  EXPECT_FALSE(QFile::exists(Path("STOCK.DBT")));
}

// A .DBF laid out by hand: header, descriptors, 0x0D, records, 0x1A.
QByteArray HandMadeDbf() {
  // Each field descriptor is 32 bytes, with the name at offset 0, the type letter at 11, the
  // length at 16 and the decimals at 17.
  QByteArray fields;
  auto field = [&](const char* name, char type, int length, int decimals) {
    QByteArray d(32, '\0');
    memcpy(d.data(), name, strlen(name));
    d[11] = type;
    d[16] = char(length);
    d[17] = char(decimals);
    fields += d;
  };
  field("CODE", 'C', 5, 0);
  field("AMOUNT", 'N', 8, 2);
  field("OK", 'L', 1, 0);
  field("DAY", 'D', 8, 0);
  // The header length is 32 header bytes, plus four 32-byte descriptors, plus the 0x0D terminator,
  // giving 161. The record length is one flag byte plus 5, 8, 1 and 8, giving 23.
  int headerLength = 32 + int(fields.size()) + 1, recordLength = 1 + 5 + 8 + 1 + 8;
  QByteArray header(32, '\0');
  // Version byte 0x03 marks a file without memo; bytes 1 to 3 hold the last-update date. Both
  // lengths fit in one byte, so bytes 9 and 11 stay zero.
  header[0] = 0x03;
  header[1] = char(124);
  header[2] = 5;
  header[3] = 17;
  header[4] = 3;  // three records
  header[8] = char(headerLength);
  header[10] = char(recordLength);
  QByteArray dbf = header + fields + '\x0D';
  // Each record is laid out as the flag, the code padded on the right, the amount padded on the
  // left, one logical character, and an eight-character date. The size check keeps the layout in
  // step with recordLength.
  auto record = [&](char flag, const char* code, const char* amount, char ok, const char* day) {
    QByteArray r(1, flag);
    r += QByteArray(code).leftJustified(5, ' ');
    r += QByteArray(amount).rightJustified(8, ' ');
    r += ok;
    r += QByteArray(day).leftJustified(8, ' ');
    EXPECT_EQ(r.size(), recordLength);
    dbf += r;
  };
  record(' ', "AB1", "12.50", 'T', "20240517");
  // The '*' flag marks this record deleted, so only two records are shown. The third record's '?'
  // logical and blank date must read as null.
  record('*', "GONE", "1.00", 'F', "20240101");
  record(' ', "x", "-3", '?', "");
  dbf += '\x1A';
  return dbf;
}

TEST_F(ForeignTest, HandMadeDbfFixtureReads) {
  Write("HAND.DBF", HandMadeDbf());
  TTable t;
  t.TableName = Path("HAND.DBF");
  t.Open();
  ASSERT_EQ(t.RecordCount(), 2) << "the deleted record is not shown";
  EXPECT_EQ(t.FieldByName("CODE")->AsString(), "AB1");
  EXPECT_DOUBLE_EQ(t.FieldByName("AMOUNT")->AsFloat(), 12.5);
  EXPECT_TRUE(t.FieldByName("OK")->AsBoolean());
  EXPECT_DOUBLE_EQ(t.FieldByName("DAY")->Value().toDouble(), Day(2024, 5, 17));
  t.Next();
  EXPECT_EQ(t.FieldByName("CODE")->AsString(), "x");
  EXPECT_DOUBLE_EQ(t.FieldByName("AMOUNT")->AsFloat(), -3);
  EXPECT_TRUE(t.FieldByName("OK")->IsNull());
  EXPECT_TRUE(t.FieldByName("DAY")->IsNull());
  t.Edit();
  t.FieldByName("CODE")->SetValue("y");
  t.Post();
  t.Close();
  QByteArray dbf = Bytes("HAND.DBF");
  // The last record starts 24 bytes before the end, its 23 bytes followed by the 0x1A marker, so
  // those six bytes are the flag and the five-character CODE field.
  EXPECT_EQ(dbf.mid(dbf.size() - 24, 6), QByteArray(" y    ")) << "written in place, padded to the field";
}

TEST_F(ForeignTest, DamagedDbfFilesAreRefusedOrReadSafely) {
  QByteArray good = HandMadeDbf();
  struct Case {
    const char* what;
    QByteArray bytes;
    int records;  // -1: refused
  };
  QByteArray longHeader = good, zeroLength = good, longFields = good, manyRecords = good, noTerminator = good,
             allRecords = good, oneMore = good;
  // longHeader claims a 0x7FFF-byte header, far past the file, and zeroLength sets the first
  // descriptor's length to 0. longFields claims 5-byte records against 22 bytes of fields,
  // manyRecords claims 0x7FFFFFFF records, and oneMore claims 4 where 3 were written.
  longHeader[8] = char(0xFF);
  longHeader[9] = char(0x7F);
  zeroLength[32 + 16] = 0;
  longFields[10] = 5;
  manyRecords[4] = char(0xFF);
  manyRecords[5] = char(0xFF);
  manyRecords[6] = char(0xFF);
  manyRecords[7] = char(0x7F);
  for (int i = 4; i < 8; ++i) allRecords[i] = char(0xFF);  // 4,294,967,295
  oneMore[4] = char(quint8(good[4]) + 1);                  // the last record's write never began
  // A missing last record is tolerated and leaves 2 shown. Cutting 10 bytes removes the 0x1A and 9
  // bytes of the last record, which is then dropped, leaving 1.
  const std::vector<Case> cases{
      {"short", good.left(20), -1},
      {"header past the end", longHeader, -1},
      {"a field of no length", zeroLength, -1},
      {"fields longer than the record", longFields, -1},
      {"a count past the records", manyRecords, -1},
      {"four billion records claimed", allRecords, -1},
      {"one record more than written", oneMore, 2},
      {"cut inside a record", good.left(good.size() - 10), 1},
      {"empty", QByteArray(), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("BAD.DBF", c.bytes);
    TTable t;
    t.TableName = Path("BAD.DBF");
    // A refused file must raise EDBEngineError from Open and leave the table inactive.
    if (c.records < 0) {
      EXPECT_THROW(t.Open(), EDBEngineError);
      EXPECT_FALSE(t.Active());
    } else {
      t.Open();
      EXPECT_EQ(t.RecordCount(), c.records);
    }
    // The file is removed each round so the next case starts from its own bytes.
    QFile::remove(Path("BAD.DBF"));
  }
}

TEST_F(ForeignTest, AsciiVaryingTableWithItsSchemaReadsAndWrites) {
  // In each FieldN line, the numbers after the type are the width, the decimals and the field's
  // offset within a fixed record.
  Write("PEOPLE.sch", "[PEOPLE]\r\nFILETYPE=VARYING\r\nCHARSET=ascii\r\nDELIMITER=\"\r\nSEPARATOR=,\r\n"
                      "Field1=NAME,CHAR,20,00,00\r\nField2=AGE,LONGINT,11,00,20\r\nField3=BORN,DATE,10,00,31\r\n"
                      "Field4=RATE,NUMBER,20,02,41\r\n");
  // The first name holds a comma inside its delimiters, the second a doubled quote; empty fields
  // between separators read as null.
  Write("PEOPLE.ASC", "\"Smith, Ann\",42,1982-03-04,1.50\r\n\"O\"\"Neil\",,,\r\n");
  TTable t;
  t.TableName = Path("PEOPLE.ASC");
  t.Open();
  ASSERT_EQ(t.RecordCount(), 2);
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "Smith, Ann");
  EXPECT_EQ(t.FieldByName("AGE")->AsInteger(), 42);
  EXPECT_DOUBLE_EQ(t.FieldByName("BORN")->Value().toDouble(), Day(1982, 3, 4));
  EXPECT_DOUBLE_EQ(t.FieldByName("RATE")->AsFloat(), 1.5);
  t.Next();
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "O\"Neil");
  EXPECT_TRUE(t.FieldByName("AGE")->IsNull());
  AppendRows(t, {{"new, \"quoted\"", 7, Day(2000, 1, 1), 0.25}});
  t.Close();
  // The appended name is put inside the delimiters with its inner quotes doubled. Numbers and the
  // date are written bare, and RATE keeps its two decimals.
  EXPECT_EQ(Bytes("PEOPLE.ASC"),
            QByteArray("\"Smith, Ann\",42,1982-03-04,1.50\r\n\"O\"\"Neil\",,,\r\n\"new, \"\"quoted\"\"\",7,2000-01-01,0.25\r\n"));
  t.Open();
  EXPECT_EQ(t.RecordCount(), 3);
  t.Last();
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "new, \"quoted\"");
}

TEST_F(ForeignTest, AsciiTablesAreCreatedFixedOrVarying) {
  // The schema section is named after the file's base name. In fixed form CODE is padded to 6
  // characters, N is right-aligned in 11 and OK takes one character; in varying form the text is
  // put inside '~', so the '|' in "ab|c" stays data.
  for (bool varying : {false, true}) {
    SCOPED_TRACE(varying);
    QString name = varying ? "V.ASC" : "F.ASC";
    TTable t;
    t.TableName = Path(name);
    t.AsciiVarying = varying;
    t.AsciiDelimiter = u'~';
    t.AsciiSeparator = u'|';
    t.FieldDefs.Add("CODE", ftString, 6);
    t.FieldDefs.Add("N", ftInteger);
    t.FieldDefs.Add("OK", ftBoolean);
    t.CreateTable();
    QByteArray schema = Bytes(varying ? "V.sch" : "F.sch");
    EXPECT_TRUE(schema.contains(varying ? "FILETYPE=VARYING" : "FILETYPE=FIXED"));
    EXPECT_TRUE(schema.contains(varying ? "[V]" : "[F]"));
    t.Open();
    AppendRows(t, {{"ab|c", 12, true}, {"d", -4, false}});
    t.Close();
    QByteArray data = Bytes(name);
    if (varying) {
      EXPECT_EQ(data, QByteArray("~ab|c~|12|T\r\n~d~|-4|F\r\n"));
    }
    else EXPECT_EQ(data, QByteArray("ab|c           12T\r\nd              -4F\r\n"));
    t.Open();
    std::vector<QVariantList> rows = Rows(t);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toString(), "ab|c");
    EXPECT_EQ(rows[1][1].toLongLong(), -4);
    EXPECT_FALSE(rows[1][2].toBool());
  }
}

TEST_F(ForeignTest, AsciiBlankRecordSurvivesWriteAndReopen) {
  for (bool varying : {false, true}) {
    SCOPED_TRACE(varying);
    TTable t;
    t.TableName = Path(varying ? "BV.ASC" : "BF.ASC");
    t.AsciiVarying = varying;
    t.FieldDefs.Add("CODE", ftString, 6);
    t.FieldDefs.Add("N", ftInteger);
    t.CreateTable();
    t.Open();
    // The middle record has every field null, and it must not be lost between the others in either
    // form.
    AppendRows(t, {{"a", 1}, {QVariant(), QVariant()}, {"c", 3}});
    t.Close();
    t.Open();
    std::vector<QVariantList> rows = Rows(t);
    ASSERT_EQ(rows.size(), 3u) << "the blank record is kept";
    EXPECT_EQ(rows[2][0].toString(), "c");
  }
}

// A delimited table of one field writes a blank record as an empty line
// unless it is marked: it must come back as a record.
TEST_F(ForeignTest, AsciiOneFieldBlankRecordSurvivesWriteAndReopen) {
  for (TFieldType type : {ftInteger, ftString}) {
    SCOPED_TRACE(int(type));
    TTable t;
    t.TableName = Path(type == ftString ? "OS.ASC" : "ON.ASC");
    t.AsciiVarying = true;
    if (type == ftString)
      t.FieldDefs.Add("CODE", ftString, 6);
    else
      t.FieldDefs.Add("N", ftInteger);
    t.CreateTable();
    t.Open();
    const QVariant first = type == ftString ? QVariant("a") : QVariant(1);
    const QVariant last = type == ftString ? QVariant("c") : QVariant(3);
    // The middle record's only field is null, which is the case the comment above describes.
    AppendRows(t, {{first}, {QVariant()}, {last}});
    t.Close();
    t.Open();
    std::vector<QVariantList> rows = Rows(t);
    ASSERT_EQ(rows.size(), 3u) << "the blank record is kept";
    EXPECT_TRUE(rows[1][0].toString().isEmpty());
    EXPECT_EQ(rows[2][0].toString(), last.toString());
  }
}

// A digit as delimiter or separator: numbers holding it are delimited on save,
// so the saved table opens again with the same values.
TEST_F(ForeignTest, AsciiDigitDelimiterOrSeparatorSurvivesWriteAndReopen) {
  struct DigitCase {
    const char* Marks;
    const char* Saved;
  };
  // With digit 6 as delimiter, any value holding a 6 is delimited with its inner 6 doubled: 6.50
  // becomes "666.506", 16 becomes "61666" and 64 becomes "66646", while 2.00 stays bare. With 5 as
  // separator, only 6.50 contains a 5 and gets quoted.
  const DigitCase cases[] = {
      {"DELIMITER=6\r\nSEPARATOR=,", "6Ann6,666.506,61666\r\n6Bob6,2.00,66646\r\n"},
      {"DELIMITER=\"\r\nSEPARATOR=5", "\"Ann\"5\"6.50\"516\r\n\"Bob\"52.00564\r\n"},
  };
  for (const DigitCase& c : cases) {
    SCOPED_TRACE(c.Marks);
    Write("DIG.sch", QByteArray("[DIG]\r\nFILETYPE=VARYING\r\n") + c.Marks +
                         "\r\nField1=NAME,CHAR,20,00,00\r\nField2=RATE,NUMBER,20,02,21\r\n"
                         "Field3=AGE,LONGINT,11,00,41\r\n");
    Write("DIG.ASC", "");
    TTable t;
    t.TableName = Path("DIG.ASC");
    t.Open();
    AppendRows(t, {{"Ann", 6.5, 16}, {"Bob", 2.0, 64}});
    t.Close();
    EXPECT_EQ(Bytes("DIG.ASC"), QByteArray(c.Saved));
    t.Open();
    std::vector<QVariantList> rows = Rows(t);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toString(), "Ann");
    EXPECT_DOUBLE_EQ(rows[0][1].toDouble(), 6.5);
    EXPECT_EQ(rows[1][2].toLongLong(), 64);
    t.Close();
  }
}

TEST_F(ForeignTest, BadSchemasAndRowsAreRefused) {
  // A field at offset 1048574 fits with width 2 but not width 3, so the widest accepted fixed
  // record is 1048576 bytes, as the next test also shows.
  const std::vector<std::pair<QByteArray, QByteArray>> cases{
      {"[T]\r\nFILETYPE=VARYING\r\n", "x\r\n"},                                   // no fields
      {"[T]\r\nFILETYPE=ODD\r\nField1=A,CHAR,5,00,00\r\n", "x\r\n"},               // unknown type of file
      {"[T]\r\nField1=A,WHAT,5,00,00\r\n", "x\r\n"},                               // unknown field type
      {"[T]\r\nField1=A,CHAR,0,00,00\r\n", "x\r\n"},                               // no width
      {"[T]\r\nFILETYPE=VARYING\r\nField1=A,CHAR,5,00,00\r\n", "\"open\r\n"},     // unclosed quote
      {"[T]\r\nFILETYPE=VARYING\r\nField1=A,CHAR,5,00,00\r\n", "a,b,c\r\n"},      // more fields than the schema
      {"[T]\r\nFILETYPE=FIXED\r\nField1=A,CHAR,2,00,20444444\r\n", "ab\r\n"},     // a record megabytes wide
      {"[T]\r\nFILETYPE=FIXED\r\nField1=A,CHAR,3,00,1048574\r\n", "ab\r\n"},      // one past the widest record
      {"[T]\r\nFILETYPE=FIXED\r\nField1=A,CHAR,2,00,-1\r\n", "ab\r\n"},          // before the record
  };
  for (const auto& [sch, data] : cases) {
    SCOPED_TRACE(sch.toStdString() + data.toStdString());
    Write("T.sch", sch);
    Write("T.ASC", data);
    TTable t;
    t.TableName = Path("T.ASC");
    EXPECT_THROW(t.Open(), EDBEngineError);
  }
  // With its schema file removed, the same .ASC is refused.
  QFile::remove(Path("T.sch"));
  TTable t;
  t.TableName = Path("T.ASC");
  EXPECT_THROW(t.Open(), EDBEngineError) << "no schema file";
}

// The widest fixed record a schema may describe still opens and reads.
TEST_F(ForeignTest, AsciiFieldAtTheEndOfTheWidestRecordReads) {
  Write("W.sch", "[W]\r\nFILETYPE=FIXED\r\nField1=A,CHAR,2,00,00\r\nField2=B,CHAR,2,00,1048574\r\n");
  // The two fields sit at offsets 0 and 1048574, so 1048572 spaces separate "ab" from "cd".
  Write("W.ASC", QByteArray("ab") + QByteArray(1048572, ' ') + "cd\r\n");
  TTable t;
  t.TableName = Path("W.ASC");
  ASSERT_NO_THROW(t.Open());
  std::vector<QVariantList> rows = Rows(t);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0].toString(), "ab");
  EXPECT_EQ(rows[0][1].toString(), "cd");
}

TEST_F(ForeignTest, CsvWithQuotesSeparatorsAndLineEndsRoundTrips) {
  // The first line holds the field names. Quoted fields may contain commas, doubled quotes and
  // line breaks, and empty unquoted fields read as null.
  Write("LIST.CSV", "name,remark,n\r\n\"Smith, Ann\",\"said \"\"hi\"\"\",1\r\nBob,\"two\nlines\",\r\n,,3\r\n");
  TTable t;
  t.TableName = Path("LIST.CSV");
  t.Open();
  std::vector<QVariantList> rows = Rows(t);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][0].toString(), "Smith, Ann");
  EXPECT_EQ(rows[0][1].toString(), "said \"hi\"");
  EXPECT_EQ(rows[1][1].toString(), "two\nlines");
  EXPECT_FALSE(rows[1][2].isValid());
  EXPECT_FALSE(rows[2][0].isValid());
  const QString hostile = QStringLiteral("a,\"b\"\r\n;c'd");
  t.Append();
  t.FieldByName("name")->SetValue(hostile);
  t.FieldByName("remark")->SetValue(QStringLiteral(" padded "));
  t.FieldByName("n")->SetValue("4");
  t.Post();
  t.Close();
  // ParseCsv returns text, so fields that were null come back as empty strings. The appended name,
  // with comma, quotes, CR LF, semicolon and apostrophe, and the space-padded remark must return
  // unchanged.
  CsvTable csv = ParseCsv(Bytes("LIST.CSV"), "LIST.CSV");
  EXPECT_EQ(csv.names, (QStringList{"name", "remark", "n"}));
  ASSERT_EQ(csv.rows.size(), 4u);
  EXPECT_EQ(csv.rows[0], (QStringList{"Smith, Ann", "said \"hi\"", "1"}));
  EXPECT_EQ(csv.rows[1], (QStringList{"Bob", "two\nlines", ""}));
  EXPECT_EQ(csv.rows[3], (QStringList{hostile, " padded ", "4"}));
  // Written and parsed again, a table of awkward fields is the same table.
  CsvTable awkward;
  awkward.names = {"a", "b"};
  // The rows hold an all-empty row, a lone quote, a comma, a bare CR and LF, and a single space,
  // each of which must survive WriteCsv and ParseCsv.
  awkward.rows = {{"", ""}, {"\"", ","}, {"\r", "\n"}, {"x\"y", " "}};
  EXPECT_EQ(ParseCsv(WriteCsv(awkward), "X").rows, awkward.rows);
}

}  // namespace
