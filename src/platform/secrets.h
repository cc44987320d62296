// Protected secrets: passwords kept in settings (mail, FTP, HTTP, proxy,
// databases) are stored enciphered, never in clear.
//
// The cipher is AES-256-GCM (nettle) under a per-user key: 32 random bytes in
// "secret.key" in the per-user folder (userfolder.h), readable by its owner
// only. A protected value is the text "VPROT1:" followed by the Base64 of a
// random 12-byte nonce, the cipher text and the 16-byte tag. A value without
// that form, or one that does not authenticate under this user's key, is taken
// as it stands, so a password written by hand into a setting still works (it is
// stored protected at the next save). Nothing here logs or shows a secret.
#pragma once

#include <QString>

// The protected form of plain; EInOutError when the key cannot be had.
QString ProtectSecret(const QString& plain);
// The plain text of stored: the deciphered value when stored is a protected
// value of this user, else stored unchanged.
QString UnprotectSecret(const QString& stored);
// True when stored has the protected form (whether or not this key opens it).
bool IsProtectedSecret(const QString& stored);
