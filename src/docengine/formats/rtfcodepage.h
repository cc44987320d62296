// The Windows code pages an RTF file may declare ("\ansicpgN", a font's
// "\fcharsetN" or "\cpgN"), for reading its "\'xx" escapes and raw text bytes.
#pragma once

#include <QByteArray>
#include <QString>

namespace rtfcodepage {

// The code page of a font character set; 0 for none (the default set, the
// symbol set and unknown sets read in the document's code page).
int OfCharset(int charset);
// True for the code pages whose characters may take two bytes.
bool IsDoubleByte(int codePage);
// True when byte starts a two-byte character in that code page.
bool IsLeadByte(int codePage, int byte);
// The character of one byte; 1252 for a code page the system cannot decode.
char16_t CharOf(int codePage, int byte);
// The character of a lead and a trail byte of a double-byte code page; 0 when
// the pair is not one.
char16_t CharOfPair(int codePage, int lead, int trail);
// True when the code page is known and can be decoded here.
bool IsSupported(int codePage);

}  // namespace rtfcodepage
