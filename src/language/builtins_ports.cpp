// Built-in functions on ports and ciphering; see builtins_ports.h.
#include "language/builtins_ports.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "core/codec.h"
#include "core/convert.h"
#include "language/argscan.h"
#include "language/builtinservices.h"
#include "language/evalstate.h"
#include "language/evaluator.h"
#include "platform/ciphertext.h"
#include "platform/crypto.h"
#include "platform/ports.h"
#include "runtime/runtime.h"

namespace {

// Each write or read attempt waits at most this long before the loop checks the clock and runs the
// message loop. So a wait ends within about one slice after its limit has passed.
constexpr int kSliceMs = 50;
// This is the limit for a call given 0 seconds. It starts at 30 seconds, and SetPortWaitLimitMs
// replaces it for every later call.
int g_portWaitLimitMs = 30000;

using args::Checking;

// A whole number of the argument: code 5 when it is not one.
bool WholeArgument(const QString& value, int64_t& out) {
  double d = 0;
  // Truncating to int64_t and comparing rejects fractions: "3" and "3.0" give 3, while "2.5" fails
  // because 2 differs from 2.5.
  if (!TryStrToFloat(TrimBlanks(value), d) || d != double(int64_t(d))) return args::Fail(ErrSyntax);
  out = int64_t(d);
  return true;
}

// The three arguments of a port call, each evaluated when not empty.
bool PortArguments(const QString& argText, QString& port, QString& second, QString& third) {
  // Missing trailing arguments are padded with empty text so that all three outputs are always
  // set. Parts beyond the third are ignored.
  QStringList parts = args::SplitAll(argText);
  while (parts.size() < 3) parts << QString();
  QString* out[] = {&port, &second, &third};
  for (int i = 0; i < 3; ++i) {
    // Empty parts are not evaluated, and they leave their output empty as the callers pass it.
    if (!parts[i].isEmpty() && !args::Evaluate(parts[i], *out[i])) return false;
  }
  // Only the port name is trimmed; the text to write keeps its blanks.
  port = TrimBlanks(port);
  return true;
}

// Ends a port wait: when the seconds given have passed, or for 0 seconds the
// bound. Between slices the message loop runs.
bool TimeUp(const QElapsedTimer& timer, int64_t seconds) {
  // Pending events run before the check, so a termination request seen here ends the wait at once.
  QCoreApplication::processEvents();
  if (TerminationRequested()) return true;
  // For example, 5 seconds gives a 5000 ms limit, and 0 seconds falls back to g_portWaitLimitMs.
  const qint64 limit = seconds > 0 ? seconds * 1000 : g_portWaitLimitMs;
  return timer.elapsed() >= limit;
}

void Cipher(const QString& argText, QString& result, bool encrypt) {
  BuiltinArgs a;
  if (!args::SplitTwo(argText, a)) return;
  QString text, key;
  if (!args::EvaluateParts(a, text, key)) return;
  // The result is cleared before the check, so syntax-check mode yields empty text.
  result.clear();
  if (Checking()) return;
  QByteArray keyBytes = codec::toAnsi(key);
  QByteArray data;
  if (encrypt) data = codec::toAnsi(text);
  else if (!DecodeCipherBase64(TrimBlanks(text), data)) {
    SecureWipe(keyBytes);
    args::Fail(ErrInvalidArgument);
    return;
  }
  {
    // The block ends the cipher's lifetime before the key bytes are wiped.
    Cfb8Cipher cipher(keyBytes);
    if (encrypt) cipher.Encrypt(data);
    else cipher.Decrypt(data);
  }  // the cipher wipes its key material as it goes
  SecureWipe(keyBytes);
  // Encryption yields the Base64 of the cipher bytes, and decryption turns the bytes back into
  // text. The bytes are wiped once the result is built.
  result = encrypt ? CipherBase64(data) : codec::fromAnsi(data);
  SecureWipe(data);
}

}  // namespace

int PortWaitLimitMs() { return g_portWaitLimitMs; }
void SetPortWaitLimitMs(int ms) { g_portWaitLimitMs = ms; }

void BuiltinWritePort(const QString& argText, QString& result) {
  QString port, text, secondsText;
  if (!PortArguments(argText, port, text, secondsText)) return;
  if (port.isEmpty() || text.isEmpty()) {
    args::Fail(ErrSyntax);
    return;
  }
  // A missing seconds argument counts as an invalid argument here, but READPORT counts it as a
  // syntax error.
  if (TrimBlanks(secondsText).isEmpty()) {
    args::Fail(ErrInvalidArgument);
    return;
  }
  int64_t seconds = 0;
  if (!WholeArgument(secondsText, seconds)) return;
  if (seconds < 0) {
    args::Fail(ErrInvalidArgument);
    return;
  }
  if (Checking()) {
    result = QStringLiteral("0");
    return;
  }
  PortConnection connection;
  if (!connection.Open(port, true)) {
    args::Fail(ErrPermissionDenied);
    return;
  }
  QByteArray data = codec::toAnsi(text);
  qint64 written = 0;
  QElapsedTimer timer;
  timer.start();
  while (!data.isEmpty()) {
    // WriteSome gives the bytes written in one slice, or a negative value on error. Removing them
    // from the front lets the next slice resume where this one stopped.
    const qint64 n = connection.WriteSome(data, kSliceMs);
    if (n < 0) {
      connection.Close();
      args::Fail(ErrPermissionDenied);
      return;
    }
    written += n;
    data.remove(0, n);
    // The clock is only checked while bytes remain. On timeout the partial count is the result;
    // for example, 10 bytes with 4 sent gives "4".
    if (!data.isEmpty() && TimeUp(timer, seconds)) break;
  }
  connection.Close();
  result = QString::number(written);
}

void BuiltinReadPort(const QString& argText, QString& result) {
  QString port, countText, secondsText;
  if (!PortArguments(argText, port, countText, secondsText)) return;
  if (port.isEmpty() || TrimBlanks(countText).isEmpty() || TrimBlanks(secondsText).isEmpty()) {
    args::Fail(ErrSyntax);
    return;
  }
  int64_t count = 0, seconds = 0;
  if (!WholeArgument(countText, count)) return;
  if (count < 1) {
    args::Fail(ErrInvalidArgument);
    return;
  }
  if (!WholeArgument(secondsText, seconds)) return;
  if (seconds < 0) {
    args::Fail(ErrInvalidArgument);
    return;
  }
  result.clear();
  if (Checking()) return;
  PortConnection connection;
  if (!connection.Open(port, false)) {
    args::Fail(ErrPermissionDenied);
    return;
  }
  QByteArray received;
  QElapsedTimer timer;
  timer.start();
  while (received.size() < count) {
    QByteArray chunk;
    // Only the bytes still missing are requested, count minus what has arrived so far.
    if (!connection.ReadSome(count - received.size(), kSliceMs, chunk)) {
      connection.Close();
      args::Fail(ErrPermissionDenied);
      return;
    }
    received += chunk;
    // On timeout, whatever has arrived so far is the result, and it may be empty.
    if (received.size() < count && TimeUp(timer, seconds)) break;
  }
  connection.Close();
  result = codec::fromAnsi(received);
}

void BuiltinSetPort(const QString& argText, QString& result) {
  result.clear();
  // In syntax-check mode even the argument is left unevaluated. An empty argument passes empty
  // settings to ValidPortSettings.
  if (Checking()) return;
  const QString text = TrimBlanks(argText);
  QString settings;
  if (!text.isEmpty() && !args::Evaluate(text, settings)) return;
  if (!ValidPortSettings(settings)) args::Fail(ErrInvalidArgument);
}

void BuiltinEncrypt(const QString& argText, QString& result) { Cipher(argText, result, true); }
void BuiltinDecrypt(const QString& argText, QString& result) { Cipher(argText, result, false); }
