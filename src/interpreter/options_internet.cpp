// Options that prepare e-mail, POP3, FTP and HTTP transfers. They fill the
// client settings that the sending, receiving and transfer functions read; the
// values stay until changed. Passwords are held in memory only and never shown.
#include "interpreter/options.h"
#include "interpreter/options_internal.h"
#include "runtime/runtime.h"

using namespace opt;

namespace {

// Comma text: items separated by commas or blanks; a double-quoted item may hold
// both, and "" inside it stands for one quote.
QStringList CommaText(const QString& text) {
  // Separator runs are skipped, so ",," yields no empty items, while a quoted "" yields one; an
  // unclosed quote takes the rest. For example, a, "b, c" "x""y" gives a | b, c | x"y. Only the
  // first 4095 characters are read.
  QStringList items;
  const QString s = text.left(4095);
  int i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == u',' || s[i] == u' ')) ++i;
    if (i >= s.size()) break;
    QString item;
    if (s[i] == u'"') {
      ++i;
      while (i < s.size()) {
        if (s[i] == u'"') {
          if (i + 1 < s.size() && s[i + 1] == u'"') {
            item += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += s[i++];
      }
    } else {
      while (i < s.size() && s[i] != u',' && s[i] != u' ') item += s[i++];
    }
    items << item;
  }
  return items;
}

// The list is cleared first, so an empty argument leaves no attachments. Without a comma the whole
// text is one name, blanks included, and text under four characters adds nothing; a name wrapped
// in matching single or double quotes loses them.
void Attachments(const QString& text) {
  QStringList& files = Kept().EmailFiles;
  files.clear();
  if (text.contains(u',')) {
    files = CommaText(text);
  } else if (text.size() >= 4) {
    QString name = text;
    const QChar first = name.front();
    if ((first == u'"' || first == u'\'') && name.back() == first && name.size() >= 2) name = name.mid(1, name.size() - 2);
    files << name;
  }
}

// A client setting that must not be empty, optionally a whole number.
template <typename T>
void ClientSetting(const QString& arg, T& target);
// Text settings are stored as given.
template <>
void ClientSetting(const QString& arg, QString& target) {
  if (MayApply()) target = arg;
}
template <>
void ClientSetting(const QString& arg, int& target) {
  // A value WholeNumber cannot read fails with 33 even during a syntax check, and nothing is
  // stored then.
  int n = 0;
  if (!WholeNumber(arg, n)) return Fail();
  if (MayApply()) target = n;
}

// Case-sensitive first letter, as the FTP client's own switches read it.
void CaseSensitiveYesNo(const QString& arg, bool& target) {
  // Only an upper-case Y or N as the first character counts, so "yes" fails with 33.
  if (arg.startsWith(u'Y')) {
    if (MayApply()) target = true;
  } else if (arg.startsWith(u'N')) {
    if (MayApply()) target = false;
  } else {
    Fail();
  }
}

}  // namespace

namespace opt {

// Unlike the other client options, an empty argument is accepted here, so a header can be cleared.
void EML(const QString& piece) {
  QString rest = piece, arg;
  int which = -1;
  if (!TakeArgument(rest,
                    {";EMLTO", ";EMLFROM", ";EMLSUBJECT", ";EMLREPLYTO", ";EMLNAME", ";EMLRETURN",
                     ";EMLSENDER", ";EMLSIGNON", ";EMLFILES", ";EMLBODY", ";EMLTYPE", ";EMLPROTOCOL",
                     ";EMLCHECKNAMES"},
                    arg, &which))
    return;
  if (!EvaluateUnlessPlain(arg)) return;
  KeptOptions& k = Kept();
  QString* headers[] = {&k.HdrTo,         &k.HdrFrom,   &k.HdrSubject, &k.HdrReplyTo,
                        &k.FromName,      &k.HdrReturnPath, &k.HdrSender, &k.SignOn};
  // Indices 0 to 7 follow the word list and the headers array in the same order, so the two must
  // change together.
  if (which < 8) {
    if (MayApply()) *headers[which] = arg;
    return;
  }
  const QString upper = arg.toUpper();
  switch (which) {
    case 8:
      if (MayApply()) Attachments(arg);
      break;
    case 9:
      // The body comes from a document, a memo field or a memo control, which
      // arrive with their subsystems; a name that resolves to none is 2.
      if (MayApply()) {
        // The old body is cleared before the failure, so none stays from an earlier message.
        k.MailMessage.clear();
        Fail(ErrFileNotFound);
      }
      break;
    case 10: {
      int type = -1;
      // An unknown type fails even during a syntax check, since this check comes before MayApply.
      if (upper == u"HTML" || upper == u"HTM") type = 0;
      else if (upper == u"RTF") type = 2;
      else if (upper == u"PLAIN" || upper == u"TXT") type = 1;
      if (type < 0) return Fail();
      if (MayApply()) k.EmailContentType = type;
      break;
    }
    case 11:
      if (upper == u"OUTLOOK") {
        // There is no Outlook on this system.
        if (MayApply()) Fail(ErrOutlookMissing);
      } else if (MayApply()) {
        // Every word other than the one above and MAPI selects protocol 1, unknown words included.
        k.EmailProtocol = upper == u"MAPI" ? 0 : 1;
      }
      break;
    case 12:
      if (MayApply()) {
        // Anything but exactly Y or N is ignored without failing.
        if (upper == u"Y") k.CheckNames = true;
        else if (upper == u"N") k.CheckNames = false;
      }
      break;
  }
}

void SMT(const QString& piece) {
  QString rest = piece, arg;
  int which = -1;
  if (!TakeArgument(rest, {";SMTPPORT", ";SMTPHOST"}, arg, &which)) return;
  if (!EvaluateUnlessPlain(arg)) return;
  // An empty value fails, so these settings cannot be cleared through the option.
  if (arg.isEmpty()) return Fail();
  ClientSetting(arg, which == 0 ? Kept().SmtpPort : Kept().SmtpHost);
}

void POP(const QString& piece) {
  QString rest = piece, arg;
  int which = -1;
  if (!TakeArgument(rest,
                    {";POP3PORT", ";POP3HOST", ";POP3USER", ";POP3PASS", ";POP3MSGNO", ";POP3MSGFILE",
                     ";POP3TIMEOUT", ";POP3MSGLINES"},
                    arg, &which))
    return;
  if (!EvaluateUnlessPlain(arg)) return;
  if (arg.isEmpty()) return Fail();
  KeptOptions& k = Kept();
  switch (which) {
    // Each field's type picks the ClientSetting form: number fields reject unreadable text, and
    // text fields take it as given.
    case 0: return ClientSetting(arg, k.Pop3Port);
    case 1: return ClientSetting(arg, k.Pop3Host);
    case 2: return ClientSetting(arg, k.Pop3UserName);
    case 3: return ClientSetting(arg, k.Pop3PassWord);
    case 4: return ClientSetting(arg, k.Pop3MsgNum);
    case 5: return ClientSetting(arg, k.Pop3MessageFile);
    case 6: return ClientSetting(arg, k.Pop3Timeout);
    default: return ClientSetting(arg, k.Pop3MsgLines);
  }
}

void FTP(const QString& piece) {
  QString rest = piece, arg;
  int which = -1;
  // ;FTPPASSIVE must stay before ;FTPPASS: words are tried in order, and ;FTPPASS would otherwise
  // match the start of ;FTPPASSIVE and leave IVE in the argument.
  if (!TakeArgument(rest,
                    {";FTPPORT", ";FTPHOST", ";FTPUSER", ";FTPPASSIVE", ";FTPPASS", ";FTPBINARY",
                     ";FTPTIMEOUT"},
                    arg, &which))
    return;
  if (!EvaluateUnlessPlain(arg)) return;
  if (arg.isEmpty()) return Fail();
  KeptOptions& k = Kept();
  switch (which) {
    case 0: return ClientSetting(arg, k.FtpPort);
    case 1: return ClientSetting(arg, k.FtpHostName);
    case 2: return ClientSetting(arg, k.FtpUserName);
    case 3: return CaseSensitiveYesNo(arg, k.FtpPassive);
    case 4: return ClientSetting(arg, k.FtpPassWord);
    case 5: return CaseSensitiveYesNo(arg, k.FtpBinary);
    default: return ClientSetting(arg, k.FtpTimeout);
  }
}

void HTT(const QString& piece) {
  QString rest = piece, arg;
  int which = -1;
  if (!TakeArgument(rest,
                    {";HTTPUSER", ";HTTPPASS", ";HTTPPROXYUSER", ";HTTPPROXYPASS", ";HTTPTIMEOUT",
                     ";HTTPPROXYSERVER", ";HTTPPROXYON", ";HTTPPROXYOVERRIDE"},
                    arg, &which))
    return;
  if (!EvaluateUnlessPlain(arg)) return;
  if (arg.isEmpty()) return Fail();
  KeptOptions& k = Kept();
  switch (which) {
    case 0: return ClientSetting(arg, k.HttpUsername);
    case 1: return ClientSetting(arg, k.HttpPassword);
    case 2: return ClientSetting(arg, k.HttpProxyUsername);
    case 3: return ClientSetting(arg, k.HttpProxyPassword);
    case 4: return ClientSetting(arg, k.HttpTimeout);
    case 5:
      // The server goes to both the client setting and a runtime copy, which ;HTTPPROXYON Y later
      // restores.
      if (MayApply()) k.HttpProxy = Rt().HttpProxyServerCopy = arg;
      return;
    case 6:
      if (!MayApply()) return;
      // Y turns the proxy on and restores the saved server; N turns it off and clears only the
      // client setting, so a later Y brings the server back. Other values are ignored.
      if (arg.toUpper() == u"Y") {
        Rt().HttpProxyEnabled = true;
        k.HttpProxy = Rt().HttpProxyServerCopy;
      } else if (arg.toUpper() == u"N") {
        Rt().HttpProxyEnabled = false;
        k.HttpProxy.clear();
      }
      return;
    default:
      // The override list is kept in the runtime only, not in the kept options.
      if (MayApply()) Rt().HttpProxyOverride = arg;
      return;
  }
}

}  // namespace opt
