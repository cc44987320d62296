/*
 * ErrorMessage maps each code to its text, and gaps and codes out of range fall back to
 * "Unexpected Error". The table holds 108 texts. ErrorText also records each text in the shared
 * ErrorInfo(), moving the previous description into LastErrorDetail, while ErrorMessage leaves
 * that state alone.
 */
#include <gtest/gtest.h>

#include "runtime/errorcodes.h"

namespace {

// One expected code and its text.
struct CodeCase {
  int Code;
  const char* Text;
};

// The first and last entry of each group, the long texts, and the gaps around them.
const CodeCase kCodes[] = {
    {1, "Record Not Found"},
    {12, "Password Error"},
    {13, "Unexpected Error"},
    {14, "Not Found"},
    {27, "The requested file was generated with a newer version of Velmora Vivede. Please obtain an upgrade."},
    {28, "File not open"},
    {29, "Unexpected Error"},
    {30, "Permission Denied"},
    {35, "Unexpected Error"},
    {49, "Not Enough Resources available for Screen"},
    {50, "Program Execution Finished"},
    {52, "End of Program"},
    {58, "Method does not exist"},
    {59, "Unexpected Error"},
    {67, "Operation Cancelled"},
    {68, "Unexpected Error"},
    {72, "Page 0 longer than document page length"},
    {81, "Object Not Found"},
    {90, "Mail Server could not be opened"},
    {98, "Email DATA could not be sent"},
    {99, "Unexpected Error"},
    {102, "Invalid Format, Incorrect Password or Program not created for this version of Velmora Vivede"},
    {107, "Invalid Argument or Operation failed"},
    {108, "Unexpected Error"},
    {110, "Not in Cached Update mode"},
    {120, "Pop3 Server could not be opened"},
    {131, "UIDL operation on Pop3 failed"},
    {140, "Invalid UserName/Password"},
    {143, "Invalid File Name"},
    {151, "Lost connection to host"},
    {153, "Outlook is not installed on this computer"},
    {154, "Unexpected Error"},
    {998, "Operation not supported"},
    {999, "Unexpected Error, File Not Created"},
    {1000, "Unexpected Error"},
    {0, "Unexpected Error"},
    {-1, "Unexpected Error"},
};

}  // namespace

TEST(ErrorCodes, EachCodeGivesItsTextAndGapsGiveUnexpectedError) {
  for (const auto& c : kCodes) EXPECT_EQ(ErrorMessage(c.Code), QString::fromLatin1(c.Text)) << "code " << c.Code;
}

TEST(ErrorCodes, TheTableHolds108EntriesBetween1And999) {
  EXPECT_EQ(ErrorMessageCount(), 108);
  int withText = 0;
  for (int code = -5; code <= 1005; ++code)
    if (ErrorMessage(code) != QStringLiteral("Unexpected Error")) ++withText;
  EXPECT_EQ(withText, 108);
}

TEST(ErrorCodes, ErrorTextKeepsTheLastTwoDescriptions) {
  ErrorInfo().LastErrorDescription = QStringLiteral("disk on fire");
  // ErrorText(2) stores "File Not Found" as the description and moves "disk on fire" into the
  // detail. The next call shifts the state again, so only the two latest texts remain.
  EXPECT_EQ(ErrorText(2), QStringLiteral("File Not Found"));
  EXPECT_EQ(ErrorInfo().LastErrorDetail, QStringLiteral("disk on fire"));
  EXPECT_EQ(ErrorText(5), QStringLiteral("Syntax Error"));
  EXPECT_EQ(ErrorInfo().LastErrorDetail, QStringLiteral("File Not Found"));
  EXPECT_EQ(ErrorInfo().LastErrorDescription, QStringLiteral("Syntax Error"));
  // ErrorMessage looks only.
  ErrorMessage(33);
  EXPECT_EQ(ErrorInfo().LastErrorDescription, QStringLiteral("Syntax Error"));
}
