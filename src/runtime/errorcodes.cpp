// The error-code table; see errorcodes.h.
#include "runtime/errorcodes.h"

#include "runtime/runtime.h"

#include <algorithm>
#include <memory>

namespace {

// One row of the message table: a code and its text. Rows must stay in strictly increasing Code
// order, because ErrorMessage finds a code by binary search and a row out of order could be
// missed.
struct ErrorEntry {
  int Code;
  const char* Text;
};

// In code order: the lookup is a binary search.
constexpr ErrorEntry kErrorMessageTable[] = {
    {1, "Record Not Found"},
    {2, "File Not Found"},
    {3, "End Of File"},
    {4, "Memory Full"},
    {5, "Syntax Error"},
    {6, "Faulty Diskette"},
    {7, "Invalid Date"},
    {8, "Numeric Overload"},
    {9, "Disk Full"},
    {10, "Illegal Command"},
    {11, "Index Too Long"},
    {12, "Password Error"},
    {14, "Not Found"},
    {15, "Illegal Maths"},
    {16, "Label Not Found"},
    {17, "Invalid Format"},
    {18, "Program Protect"},
    {19, "Program Incest"},
    {20, "Record Too Small"},
    {21, "Print Queue Full Error"},
    {22, "Connect Printer"},
    {23, "Already Locked"},
    {24, "No Lock Present"},
    {25, "Read Only File"},
    {26, "Incorrect DOS Version"},
    {27, "The requested file was generated with a newer version of Velmora Vivede. Please obtain an upgrade."},
    {28, "File not open"},
    {30, "Permission Denied"},
    {31, "File Exists"},
    {32, "Cross Device Link"},
    {33, "Invalid Argument"},
    {34, "Return not Possible"},
    {36, "Bad Coordinates"},
    {37, "Bad Directory Name"},
    {38, "Cannot Close Screen in Use"},
    {39, "Cannot Close Nested Edit"},
    {40, "Record is Locked"},
    {41, "Cannot Compare Special Field Types"},
    {42, "Invalid Paper Size"},
    {43, "Invalid Paper Source"},
    {44, "Invalid Printer Resolution"},
    {45, "Invalid Printer"},
    {46, "Recursive Screen Edit"},
    {47, "Invalid Property for Object"},
    {48, "Invalid Property Value"},
    {49, "Not Enough Resources available for Screen"},
    {50, "Program Execution Finished"},
    {51, "Invalid Data Value for Field"},
    {52, "End of Program"},
    {53, "Data File is in Use by Another Form"},
    {54, "Function not Supported"},
    {55, "Abbreviation not Supported"},
    {56, "Program Produced Syntax Errors and Warnings"},
    {57, "Failed to write to port"},
    {58, "Method does not exist"},
    {60, "Index Not Found"},
    {61, "Cannot Change Menu Within a Menu"},
    {62, "Field not Found in Data File"},
    {63, "Nothing to Continue"},
    {64, "Action Nesting Limit Reached"},
    {65, "Cannot Hide a database file"},
    {66, "Property Is Read-Only"},
    {67, "Operation Cancelled"},
    {70, "Out of Database File Handles"},
    {71, "Could not reset record number"},
    {72, "Page 0 longer than document page length"},
    {80, "Frame Not Found"},
    {81, "Object Not Found"},
    // Sending mail.
    {90, "Mail Server could not be opened"},
    {91, "Mail could not be sent"},
    {92, "Could not Quit email server"},
    {93, "Could not Abort email operation"},
    {94, "Could not Connect to Mail Server"},
    {95, "Could not SignOn to Mail Server"},
    {96, "FROM address for email is not valid"},
    {97, "TO address for email is not valid"},
    {98, "Email DATA could not be sent"},
    // Connections and services.
    {100, "Could not Connect"},
    {101, "Not Connected"},
    {102, "Invalid Format, Incorrect Password or Program not created for this version of Velmora Vivede"},
    {103, "Unable to Open Registry"},
    {104, "Program Navigator not Installed"},
    {105, "Server Connection Timed Out"},
    {106, "Invalid Transaction"},
    {107, "Invalid Argument or Operation failed"},
    {110, "Not in Cached Update mode"},
    // Receiving mail.
    {120, "Pop3 Server could not be opened"},
    {121, "Could not connect to Pop3 server"},
    {122, "Username rejected by Pop3 server"},
    {123, "Password rejected by Pop3 server"},
    {124, "Could not Quit Pop3 server"},
    {125, "Could not Abort Pop3 server"},
    {126, "LIST operation on Pop3 failed"},
    {127, "TOP operation on Pop3 failed"},
    {128, "STAT operation on Pop3 failed"},
    {129, "RETR operation on Pop3 failed"},
    {130, "DELETE operation on Pop3 failed"},
    {131, "UIDL operation on Pop3 failed"},
    // File transfer.
    {140, "Invalid UserName/Password"},
    {141, "Invalid Host Name"},
    {142, "Invalid Directory"},
    {143, "Invalid File Name"},
    // Data sources.
    {150, "Invalid Data Source Name"},
    {151, "Lost connection to host"},
    {152, "Version of MyODBC Driver not installed"},
    {153, "Outlook is not installed on this computer"},
    {998, "Operation not supported"},
    {999, "Unexpected Error, File Not Created"},
};

// The row count comes from the array itself. The static_assert below stops the build whenever a
// row is added or removed, which keeps this count in step with the 108 that errorcodes.h documents
// for ErrorMessageCount.
constexpr int kEntries = int(sizeof kErrorMessageTable / sizeof kErrorMessageTable[0]);
static_assert(kEntries == 108);

// The texts as QStrings, made once, so a lookup copies a shared string only.
struct MessageStrings {
  // Texts[i] holds the text of kErrorMessageTable[i]. ErrorMessage relies on this pairing by index
  // when it returns Texts[it - begin].
  QString Texts[kEntries];
  // Returned for every code that has no row, such as 0, 13, 29, negative codes, or anything above
  // 999.
  QString Unexpected = QStringLiteral("Unexpected Error");
  MessageStrings() {
    // Each text is converted once, here. After that, a lookup only copies an existing QString.
    for (int i = 0; i < kEntries; ++i) Texts[i] = QString::fromLatin1(kErrorMessageTable[i].Text);
  }
};

// A function-local static is built on the first call, and C++ guarantees that this initialisation
// happens exactly once. Lookups made before main, or from any thread, therefore never see a
// half-built table.
const MessageStrings& Strings() {
  static const MessageStrings strings;
  return strings;
}

// Created on first use by ErrorInfo and replaced by ResetErrorInfo. The replacement destroys the
// old object, so a reference taken from ErrorInfo must not be held across a reset.
std::unique_ptr<ErrorReportState> g_info;

}  // namespace

ErrorReportState& ErrorInfo() {
  if (!g_info) g_info = std::make_unique<ErrorReportState>();
  return *g_info;
}

// Every kept value goes back to its default: ErrorLine 0 and all texts and lists empty.
void ResetErrorInfo() { g_info = std::make_unique<ErrorReportState>(); }

QString ErrorMessage(int code) {
  const auto* begin = std::begin(kErrorMessageTable);
  const auto* end = std::end(kErrorMessageTable);
  // lower_bound returns the first row whose Code is not below the one sought. For code 13 it lands
  // on row 14, the Code check fails, and the result is "Unexpected Error". For code 1000 it
  // returns end.
  const auto* it = std::lower_bound(begin, end, code, [](const ErrorEntry& e, int c) { return e.Code < c; });
  if (it == end || it->Code != code) return Strings().Unexpected;
  return Strings().Texts[it - begin];
}

QString ErrorText(int code) {
  QString text = ErrorMessage(code);
  ErrorReportState& info = ErrorInfo();
  // The order matters: the old description must be moved to the detail before it is overwritten.
  // After ErrorText(2) then ErrorText(25), the description reads "Read Only File" and the detail
  // reads "File Not Found".
  info.LastErrorDetail = info.LastErrorDescription;
  info.LastErrorDescription = text;
  return text;
}

int ErrorMessageCount() { return kEntries; }

// Only ErrorCode changes here. StateCode and the kept texts are left as they are.
void ReportNotSupported() { Rt().ErrorCode = ErrNotSupported; }
