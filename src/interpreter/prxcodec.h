// Protected-program codec, cipher half: the 64-bit block cipher that deciphers
// the bodies of protected program files (.PRX) in place.
//
// The cipher is Blowfish generalised to an even number of rounds from 2 to 32;
// this system always uses 16, which is exactly Blowfish. Its default table is the
// first 1058 words of the fraction of pi: the published P-array and S-boxes, then
// 16 further P words used only beyond 16 rounds. Blocks are two little-endian
// 32-bit words, the first the left half, enciphered independently (ECB); bytes
// after the last whole block are left as they are.
//
// The context is process-wide and used from the GUI thread only, as the program
// loader needs it. The loader builds its keys at run time and passes them in;
// this file neither stores nor derives a key, and it wipes the key schedule once
// a stream is deciphered.
#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

constexpr int CipherDefaultRounds = 16;
constexpr int CipherTableWords = 1058;
extern const std::uint32_t CipherDefaultTable[CipherTableWords];

struct CipherContext {
  int Rounds = CipherDefaultRounds;
  std::array<std::uint32_t, 34> P{};
  std::array<std::array<std::uint32_t, 256>, 4> S{};
};

// The process-wide context.
CipherContext& Cipher();

// Unit initialisation: the context back to its default state.
void CodecInit();
// Rounds 16, P-array and S-boxes from the default table.
void CipherReset();
// Key schedule. table: a replacement for the default table (nullptr: the
// default). rounds outside 2..32 mean 16; an odd count is rounded up. False when
// the key is empty or weak (an S-box holds a value twice); the context is then
// back at its default state.
bool CipherSetKey(const unsigned char* key, int keyLength, const std::uint32_t* table = nullptr,
                  int rounds = CipherDefaultRounds);
void CipherEncryptBlock(std::uint32_t& left, std::uint32_t& right);
void CipherDecryptBlock(std::uint32_t& left, std::uint32_t& right);
// Deciphers size / 8 blocks in place.
void CipherDecryptBuffer(unsigned char* buffer, qsizetype size);
// CipherSetKey with the key's bytes, the default table and 16 rounds.
bool CipherKeyFromString(const QByteArray& key);
// Deciphers the whole of stream in place when it holds data and the key is
// accepted; otherwise it is left unchanged. The key schedule is wiped afterwards.
void DecipherStream(QByteArray& stream, const QByteArray& key);
