// Exceptions that components raise, after the class library's error classes.
//
// Inside the command language failures travel in the status words; components
// (the database engine, streams, conversions, printers) throw these, and the
// language boundary catches them and turns them into error numbers.
#pragma once

#include <QString>
#include <exception>
#include <vector>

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
// One entry of an engine error: the code's high byte is its category.
struct TDBError {
  int ErrorCode = 0;
  QString Message;
  int Category() const { return (ErrorCode >> 8) & 0xFF; }
  int SubCode() const { return ErrorCode & 0xFF; }
};
// The engine's error carries its list of entries, the last one being the message.
class EDBEngineError : public EDatabaseError {
 public:
  explicit EDBEngineError(QString message, int code = 0)
      : EDatabaseError(message), errors_{TDBError{code, std::move(message)}} {}
  int ErrorCount() const { return int(errors_.size()); }
  const TDBError& Errors(int i) const { return errors_[size_t(i)]; }
  int ErrorCode() const { return errors_.back().ErrorCode; }
  int Category() const { return errors_.back().Category(); }

 private:
  std::vector<TDBError> errors_;
};
class EPrinterError : public Exception { public: using Exception::Exception; };
// Platform stores.
class EIniFileException : public Exception { public: using Exception::Exception; };
class ERegistryException : public Exception { public: using Exception::Exception; };
class EInvalidImage : public EFilerError { public: using EFilerError::EFilerError; };
