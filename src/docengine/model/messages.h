// The engine's message texts.
//
// Every text the engine shows or raises is a numbered message (56501-56565),
// loaded through one process-wide hook so that a caller can replace the texts.
// Numbers are offset by the message language offset, which nothing changes: the
// English block is the one in use.
#pragma once

#include <QString>

enum TWPMessage {
  msgFileFilter = 56501,
  msgAbortOperation = 56502,
  msgReady = 56503,
  msgReading = 56504,
  msgWriting = 56505,
  msgFormatting = 56506,
  msgFormatting2 = 56507,
  msgInitMemory = 56508,
  msgNoTextSelected = 56509,
  msgRich = 56510,
  msgPlain = 56511,
  msgInternalError = 56512,
  msgDeleteAllTabs = 56513,
  msgGraphicFilter = 56518,
  msgGraphicFilterAll = 56519,
  msgTextFilter = 56520,
  msgOnlyTWPObject = 56521,
  msgNoGraphicSupport = 56522,
  msgDeleteObject = 56523,
  msgInsertObject = 56524,
  msgSaveChanged = 56525,
  msgDiscardChanges = 56526,
  msgNextToolBarRecursive = 56527,
  msgWrongScreenResMode = 56528,
  msgTextNotFound = 56529,
  msgInsertpointUndefined = 56530,
  msgNotSupported = 56531,
  msgOnlyBitmaps = 56532,
  msgAppendToSelf = 56533,
  msgPaletteFull = 56534,
  msgWriterNotFound = 56535,
  msgReaderNotFound = 56536,
  msgIncorrectIOClass = 56537,
  msgModeNotSupported = 56538,
  msgUndoKindBase = 56540,  // + TWPUndoKind
  msgLeft = 56560,
  msgRight = 56561,
  msgCentered = 56562,
  msgJustified = 56563,
  msgYes = 56564,
  msgNo = 56565,
};

// The message of that number in the English block; empty for a number it lacks.
QString LoadEngineMessage(int number);
// The name of an undo kind: message 56540 + kind.
QString LoadUndoKindName(int kind);
// Every engine unit loads its texts through this: the installed hook with the
// language offset added.
QString EngineMessage(int number);

// Removes leading and trailing spaces and trailing colons, then puts one space
// on each side (captions of the dialogs).
QString TrimCaption(const QString& text);
