// Built-in functions on ports and ciphering: WRITEPORT, READPORT, SETPORT,
// ENCRYPT and DECRYPT.
//
// Ports are opened as files through platform/ports.h for each call and always
// closed again. A wait of 0 seconds is bounded (PortWaitLimitMs) and every
// wait keeps the message loop running, so a silent port never hangs the system.
//
// ENCRYPT and DECRYPT keep texts unreadable at a glance in files that older
// programs read back (Blowfish in 8-bit cipher feedback keyed from a text,
// platform/crypto.h, written as Base64). That is compatibility obfuscation,
// not security: the construction has no salt, no integrity check and a fixed
// starting vector, so it must not guard secrets.
#pragma once

#include <QString>

#include "platform/ciphertext.h"  // the Base64 form of the cipher text

void BuiltinWritePort(const QString& args, QString& result);
void BuiltinReadPort(const QString& args, QString& result);
void BuiltinSetPort(const QString& args, QString& result);
void BuiltinEncrypt(const QString& args, QString& result);
void BuiltinDecrypt(const QString& args, QString& result);

// How long a port call given 0 seconds waits at most (milliseconds).
int PortWaitLimitMs();
void SetPortWaitLimitMs(int ms);
