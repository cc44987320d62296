// Platform stand-ins: our own small layers for the services the design takes from
// the platform (code pages, exceptions, INI files, the registry store, component
// streams, the database engine, sockets and mail, crypto, printers...). Each is
// shaped after what its callers expect and no bigger.
//
//   codec.h   Windows-1252 and code page 437 at byte boundaries; plain-text
//             encoding rules.
//   errors.h  the exception classes components raise (EConvertError, ...).
//   crypto.h  SHA-1 and text-keyed Blowfish in 8-bit cipher feedback (nettle).
#pragma once

#include "platform/codec.h"
#include "platform/crypto.h"
#include "platform/errors.h"
