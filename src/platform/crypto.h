// Ciphering helpers over nettle: SHA-1, and Blowfish in 8-bit cipher feedback
// keyed from a text, as the language's ENCRYPT and DECRYPT and the per-line
// ciphering of protected programs use them.
//
// A key text becomes a cipher this way: the SHA-1 digest of its bytes is the
// Blowfish key (160 bits), and the starting shift register is the Blowfish
// encryption of eight 0xFF bytes under that key. Each byte is then enciphered by
// enciphering the register, combining its first byte with the data byte by
// exclusive or, and shifting the cipher byte in. Key material is wiped when the
// cipher is reset or destroyed, so no key outlives its use in memory.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <memory>

QByteArray Sha1Digest(const QByteArray& data);

// Overwrites memory in a way the compiler may not drop.
void SecureWipe(void* data, std::size_t size);
void SecureWipe(QByteArray& bytes);  // the bytes are wiped, then the array emptied

class Cfb8Cipher {
 public:
  // keyText: the key's bytes (Windows-1252 for a language text).
  explicit Cfb8Cipher(const QByteArray& keyText);
  ~Cfb8Cipher();
  Cfb8Cipher(const Cfb8Cipher&) = delete;
  Cfb8Cipher& operator=(const Cfb8Cipher&) = delete;

  void Encrypt(QByteArray& data);  // in place
  void Decrypt(QByteArray& data);  // in place
  // Back to the starting register, so the next call starts a new message.
  void Restart();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
