// Platform stand-ins: our own small layers for the services the design takes from
// the platform (INI files, the registry store, component streams, the database
// engine, sockets and mail, crypto, printers...). Each is shaped after what its
// callers expect and no bigger. It stands on core alone; every layer above may
// call it.
//
//   crypto.h  SHA-1 and text-keyed Blowfish in 8-bit cipher feedback (nettle).
//   inifile.h INI files with the Windows profile rules, saved atomically.
//   registry.h the registry store: keys and values under the current-user and
//             local-machine roots, one locked text file in the per-user folder.
//   userfolder.h the per-user folder of these stores (VELMORA_HOME).
//   safefile.h reading a file up to a limit, and writing one whole or not at all.
//   filesignature.h tells that a file changed under us (another writer).
//   componentstream.h the binary component form ("TPF0") as a plain tree, read
//             with every length checked, and written back byte for byte.
//   componentclasses.h the class registry; reading and writing QObject trees
//             through component streams (strict or lenient).
//   secrets.h passwords in settings, enciphered under a per-user key.
//   spelling.h a dictionary of one language (hunspell) that checks words.
//   database/database.h  the database engine: sessions, tables, cursors, fields.
#pragma once

#include "platform/crypto.h"
#include "platform/filesignature.h"
#include "platform/inifile.h"
#include "platform/componentclasses.h"
#include "platform/componentstream.h"
#include "platform/registry.h"
#include "platform/safefile.h"
#include "platform/secrets.h"
#include "platform/spelling.h"
#include "platform/userfolder.h"
#include "platform/database/database.h"
