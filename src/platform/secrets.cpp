// Protected secrets; see secrets.h.
#include "platform/secrets.h"

#include <QFile>
#include <QRandomGenerator>
#include <nettle/gcm.h>
#include <nettle/memops.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/errors.h"
#include "platform/userfolder.h"

namespace {

const QLatin1String kMarker("VPROT1:");
constexpr int kKeySize = 32, kNonceSize = 12, kTagSize = GCM_DIGEST_SIZE;

// Fills n / 4 32-bit words, so only a multiple of 4 is filled completely; both sizes used here, 32
// and 12, are.
QByteArray RandomBytes(int n) {
  QByteArray b(n, '\0');
  QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(b.data()),
                                        reinterpret_cast<quint32*>(b.data()) + n / 4);
  return b;
}

// Reads the key file; a file others can read is first closed to them.
QByteArray ReadKey(const QString& path) {
  QFile f(path);
  if (!f.exists()) return QByteArray();
  const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
  // Any read or write bit for group or others is dropped before reading, leaving owner read and
  // write only.
  if (f.permissions() & others) f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  // Reading one byte past kKeySize catches a file that is too long; anything but exactly 32 bytes
  // counts as no key.
  QByteArray key = f.read(kKeySize + 1);
  return key.size() == kKeySize ? key : QByteArray();
}

// The user's key, made on first use. A new key is written to a temporary file
// and linked into place, so two processes starting at once agree on one key.
QByteArray UserKey() {
  const QString folder = UserStoreFolder();
  if (folder.isEmpty()) throw EInOutError(QStringLiteral("No per-user folder for the secret key"));
  const QString path = folder + QStringLiteral("/secret.key");
  QByteArray key = ReadKey(path);
  if (!key.isEmpty()) return key;
  // A file that exists but yields no key raises instead of being replaced, so an existing key file
  // is never overwritten with a new key.
  if (QFile::exists(path)) throw EInOutError(QStringLiteral("The secret key file %1 is damaged").arg(path));
  const QString temp = path + QStringLiteral(".%1.tmp").arg(QRandomGenerator::system()->generate());
  {
    QFile f(temp);
    // NewOnly fails if the random temporary name is taken; the block closes the file before it is
    // linked into place.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || f.write(RandomBytes(kKeySize)) != kKeySize ||
        !f.flush()) {
      QFile::remove(temp);
      throw EInOutError(QStringLiteral("Cannot write the secret key file %1").arg(path));
    }
  }
  ::link(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData());  // fails when another won
  QFile::remove(temp);
  // The key is read back rather than taken from the bytes just written, since this process may
  // have lost the race.
  key = ReadKey(path);
  if (key.isEmpty()) throw EInOutError(QStringLiteral("Cannot read the secret key file %1").arg(path));
  return key;
}

}  // namespace

bool IsProtectedSecret(const QString& stored) { return stored.startsWith(kMarker); }

QString ProtectSecret(const QString& plain) {
  const QByteArray key = UserKey();
  const QByteArray nonce = RandomBytes(kNonceSize);
  const QByteArray text = plain.toUtf8();
  // Layout: nonce, then cipher text as long as the UTF-8 text, then the tag; a 5-byte password
  // gives 12 + 5 + 16 = 33 bytes before Base64.
  QByteArray out(kNonceSize + text.size() + kTagSize, '\0');
  auto* o = reinterpret_cast<uint8_t*>(out.data());
  gcm_aes256_ctx ctx;
  gcm_aes256_set_key(&ctx, reinterpret_cast<const uint8_t*>(key.constData()));
  gcm_aes256_set_iv(&ctx, kNonceSize, reinterpret_cast<const uint8_t*>(nonce.constData()));
  std::copy(nonce.begin(), nonce.end(), out.begin());
  gcm_aes256_encrypt(&ctx, size_t(text.size()), o + kNonceSize, reinterpret_cast<const uint8_t*>(text.constData()));
  gcm_aes256_digest(&ctx, kTagSize, o + kNonceSize + text.size());
  return kMarker + QString::fromLatin1(out.toBase64());
}

QString UnprotectSecret(const QString& stored) {
  if (!IsProtectedSecret(stored)) return stored;
  const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kMarker.size()).toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
  // Invalid Base64, or fewer than 28 bytes (too few for nonce and tag), returns the value as
  // stored.
  if (!decoded || decoded.decoded.size() < kNonceSize + kTagSize) return stored;
  QByteArray key;
  try {
    key = UserKey();
  } catch (const EInOutError&) {
    return stored;
  }
  const QByteArray& data = decoded.decoded;
  const qsizetype length = data.size() - kNonceSize - kTagSize;
  const auto* d = reinterpret_cast<const uint8_t*>(data.constData());
  QByteArray plain(length, '\0');
  uint8_t tag[kTagSize];
  gcm_aes256_ctx ctx;
  gcm_aes256_set_key(&ctx, reinterpret_cast<const uint8_t*>(key.constData()));
  gcm_aes256_set_iv(&ctx, kNonceSize, d);
  gcm_aes256_decrypt(&ctx, size_t(length), reinterpret_cast<uint8_t*>(plain.data()), d + kNonceSize);
  gcm_aes256_digest(&ctx, kTagSize, tag);
  // Constant-time tag comparison; a mismatch (another user's key, altered text) discards the
  // deciphered bytes and returns the stored text.
  if (!memeql_sec(tag, d + kNonceSize + length, kTagSize)) return stored;
  return QString::fromUtf8(plain);
}
