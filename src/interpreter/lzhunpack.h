// Protected-program codec, unpacker half: the lh5 method of the LHA archiver,
// which expands the packed bodies of program files (.PRX).
//
// Packed data is a 4-byte little-endian unpacked size followed by the bit
// stream: blocks of Huffman-coded literals and match lengths with their
// positions into an 8192-byte window. A stream that ends early is read on with
// zero bits, so the output always has the declared size. Damage never reads or
// writes outside the unpacker's tables: code lengths that do not form one
// complete code, runs and counts past their tables, and a declared size beyond
// MaxUnpackedSize raise ECorruptFile "Compressed file is corrupt".
#pragma once

#include <QByteArray>

// Bound on the declared size: far above any program, far below what a forged
// header could make us allocate.
constexpr qint64 MaxUnpackedSize = qint64(64) << 20;

// Expands the packed data from source[pos] to its end and appends it to target.
void LZHUnpackStream(const QByteArray& source, qsizetype pos, QByteArray& target);
