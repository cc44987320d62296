// Ciphering helpers over nettle; see crypto.h.
#include "platform/crypto.h"

#include <nettle/blowfish.h>
#include <nettle/cfb.h>
#include <nettle/sha1.h>

#include <cstring>

QByteArray Sha1Digest(const QByteArray& data) {
  sha1_ctx ctx;
  sha1_init(&ctx);
  sha1_update(&ctx, size_t(data.size()), reinterpret_cast<const uint8_t*>(data.constData()));
  QByteArray digest(SHA1_DIGEST_SIZE, '\0');
  sha1_digest(&ctx, SHA1_DIGEST_SIZE, reinterpret_cast<uint8_t*>(digest.data()));
  // The context holds state derived from the data, so it is wiped before returning.
  SecureWipe(&ctx, sizeof ctx);
  return digest;
}

void SecureWipe(void* data, std::size_t size) {
  volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
  while (size--) *p++ = 0;
}

void SecureWipe(QByteArray& bytes) {
  // A buffer shared with another array is copied first, so only this array's own copy is wiped and
  // the others keep their bytes.
  if (!bytes.isEmpty() && !bytes.isDetached()) bytes.detach();
  if (!bytes.isEmpty()) SecureWipe(bytes.data(), size_t(bytes.size()));
  bytes.clear();
}

namespace {
// Fits nettle's cipher-function signature; cipher feedback uses the block encryption in both
// directions, so Decrypt passes this function too.
void BlowfishBlock(const void* ctx, size_t length, uint8_t* dst, const uint8_t* src) {
  blowfish_encrypt(static_cast<const blowfish_ctx*>(ctx), length, dst, src);
}
}  // namespace

// Start is the register the constructor computes once; Register is the running register that
// Encrypt and Decrypt advance.
struct Cfb8Cipher::State {
  blowfish_ctx Key;
  uint8_t Start[BLOWFISH_BLOCK_SIZE];
  uint8_t Register[BLOWFISH_BLOCK_SIZE];
};

Cfb8Cipher::Cfb8Cipher(const QByteArray& keyText) : state_(std::make_unique<State>()) {
  QByteArray digest = Sha1Digest(keyText);
  // A weak key (two equal S-box entries) is still a full key schedule; the
  // language's ciphering never refuses one, so neither do we.
  blowfish_set_key(&state_->Key, size_t(digest.size()), reinterpret_cast<const uint8_t*>(digest.constData()));
  SecureWipe(digest);
  // Eight 0xFF bytes enciphered in place under the new key give the starting register.
  std::memset(state_->Start, 0xFF, sizeof state_->Start);
  blowfish_encrypt(&state_->Key, BLOWFISH_BLOCK_SIZE, state_->Start, state_->Start);
  Restart();
}

// Wipes the whole state, including the key schedule and both registers.
Cfb8Cipher::~Cfb8Cipher() { SecureWipe(state_.get(), sizeof(State)); }

void Cfb8Cipher::Restart() { std::memcpy(state_->Register, state_->Start, sizeof state_->Register); }

void Cfb8Cipher::Encrypt(QByteArray& data) {
  if (data.isEmpty()) return;
  auto* p = reinterpret_cast<uint8_t*>(data.data());
  // Register carries over from call to call, so enciphering two halves in turn gives the same
  // bytes as enciphering the whole at once, until Restart.
  cfb8_encrypt(&state_->Key, BlowfishBlock, BLOWFISH_BLOCK_SIZE,
               state_->Register, size_t(data.size()), p, p);
}

void Cfb8Cipher::Decrypt(QByteArray& data) {
  if (data.isEmpty()) return;
  auto* p = reinterpret_cast<uint8_t*>(data.data());
  cfb8_decrypt(&state_->Key, BlowfishBlock, BLOWFISH_BLOCK_SIZE,
               state_->Register, size_t(data.size()), p, p);
}
