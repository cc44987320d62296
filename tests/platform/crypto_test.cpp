// SHA-1 and the text-keyed Blowfish CFB-8 cipher against known answers. The
// cipher answers were computed with an independent Blowfish and a CFB-8 loop of
// its own: key = SHA-1 of the key text, register = E(FF x 8).
#include <gtest/gtest.h>

#include "platform/crypto.h"

namespace {

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

TEST(Sha1, PublishedVectors) {
  EXPECT_EQ(Sha1Digest("abc"), Hex("a9993e364706816aba3e25717850c26c9cd0d89d"));
  EXPECT_EQ(Sha1Digest("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            Hex("84983e441c3bd26ebaae4aa1f95129e5e54670f1"));
  EXPECT_EQ(Sha1Digest(""), Hex("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
  EXPECT_EQ(Sha1Digest(QByteArray(1000000, 'a')), Hex("34aa973cd4c4daa4f61eeb2bdbad27316534016f"));
}

struct Cfb8Case {
  const char* Key;
  QByteArray Plain;
  const char* Cipher;
};

TEST(Cfb8Cipher, KnownAnswers) {
  const Cfb8Case cases[] = {
      {"secret", "Hello, World", "f2adaa74ed130a9a02903114"},
      {"Velmora key 7", "DO 'X' ;TO 10", "6e30a69996f4c0c2d255bcbdf5"},
      {"", "abc", "cc3b41"},
  };
  for (const Cfb8Case& c : cases) {
    QByteArray data = c.Plain;
    Cfb8Cipher(c.Key).Encrypt(data);
    EXPECT_EQ(data, Hex(c.Cipher)) << c.Key;
    Cfb8Cipher(c.Key).Decrypt(data);
    EXPECT_EQ(data, c.Plain) << c.Key;
  }
}

TEST(Cfb8Cipher, StreamsAcrossCallsAndRestarts) {
  Cfb8Cipher cipher("secret");
  QByteArray a = "Hello, ", b = "World";
  cipher.Encrypt(a);
  cipher.Encrypt(b);
  EXPECT_EQ(a + b, Hex("f2adaa74ed130a9a02903114"));  // one message in two calls
  cipher.Restart();
  QByteArray again = "Hello, World";
  cipher.Encrypt(again);
  EXPECT_EQ(again, a + b);
}

TEST(Cfb8Cipher, WrongKeyGivesOtherBytesWithoutError) {
  QByteArray data = "Hello, World";
  Cfb8Cipher("secret").Encrypt(data);
  Cfb8Cipher("Secret").Decrypt(data);
  EXPECT_NE(data, QByteArray("Hello, World"));
  EXPECT_EQ(data.size(), 12);
}

TEST(SecureWipe, ClearsBytes) {
  QByteArray key = "very secret";
  QByteArray shared = key;  // a shared copy keeps its bytes
  SecureWipe(key);
  EXPECT_TRUE(key.isEmpty());
  EXPECT_EQ(shared, QByteArray("very secret"));
  char raw[4] = {'a', 'b', 'c', 'd'};
  SecureWipe(raw, sizeof raw);
  EXPECT_EQ(QByteArray(raw, 4), QByteArray(4, '\0'));
}

}  // namespace
