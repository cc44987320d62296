// libFuzzer target for enciphered text read from files and programs: any text
// either is refused (a length that is no multiple of 4) or decodes; the bytes
// decipher and encipher back to themselves, and a text in the canonical form
// is written back unchanged.
// Runs with make fuzz; make test replays its corpus.
// Links: velmora_platform
#include <cstdint>
#include <cstdlib>

#include "platform/ciphertext.h"
#include "platform/crypto.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
  QByteArray bytes;
  if (!DecodeCipherBase64(text, bytes)) {
    if (size % 4 == 0) abort();
    return 0;
  }
  if (size % 4 != 0) abort();
  const QByteArray original = bytes;
  Cfb8Cipher("fuzz key").Decrypt(bytes);
  Cfb8Cipher("fuzz key").Encrypt(bytes);
  if (bytes != original) abort();
  const QString again = CipherBase64(bytes);
  QByteArray check;
  if (!DecodeCipherBase64(again, check) || check != original) abort();
  if (QByteArray::fromBase64(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors).toBase64() == text.toLatin1() &&
      again != text)
    abort();
  return 0;
}
