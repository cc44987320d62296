// Exceptions that components raise, after the class library's error classes.
//
// Inside the command language failures travel in the status words; components
// (the database engine, streams, conversions, printers) throw these, and the
// language boundary catches them and turns them into error numbers.
#pragma once

#include <QString>
#include <exception>

class Exception : public std::exception {
 public:
  explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
  const QString& Message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// The names are the ones callers and the error-number mapping know.
class EConvertError : public Exception { public: using Exception::Exception; };
class EInOutError : public Exception { public: using Exception::Exception; };
class EStreamError : public Exception { public: using Exception::Exception; };
class EReadError : public EStreamError { public: using EStreamError::EStreamError; };
class EFilerError : public EStreamError { public: using EStreamError::EStreamError; };
class EClassNotFound : public EFilerError { public: using EFilerError::EFilerError; };
class ECorruptFile : public Exception { public: using Exception::Exception; };
class EDatabaseError : public Exception { public: using Exception::Exception; };
class EDBEngineError : public EDatabaseError { public: using EDatabaseError::EDatabaseError; };
class EPrinterError : public Exception { public: using Exception::Exception; };
// Platform stores.
class EIniFileException : public Exception { public: using Exception::Exception; };
class ERegistryException : public Exception { public: using Exception::Exception; };
class EInvalidImage : public EFilerError { public: using EFilerError::EFilerError; };
