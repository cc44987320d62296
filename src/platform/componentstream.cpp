// Component-stream values and the 80-bit real conversion; see componentstream.h.
#include "platform/componentstream.h"

#include <cmath>
#include <cstring>

#include "core/codec.h"

// Picks the narrowest kind by range, so 100 is Int8, 200 Int16, 40000 Int32 and 3000000000 Int64;
// the writer checks each kind against these same ranges.
StreamValue StreamValue::Integer(qint64 v) {
  StreamValue s;
  s.Int = v;
  if (v >= -128 && v <= 127) s.Type = StreamValueType::Int8;
  else if (v >= -32768 && v <= 32767) s.Type = StreamValueType::Int16;
  else if (v >= INT32_MIN && v <= INT32_MAX) s.Type = StreamValueType::Int32;
  else s.Type = StreamValueType::Int64;
  return s;
}

StreamValue StreamValue::Boolean(bool v) {
  StreamValue s;
  s.Type = v ? StreamValueType::True : StreamValueType::False;
  return s;
}

StreamValue StreamValue::Str(const QString& v) {
  StreamValue s;
  s.Text = v;
  // Text the one-byte code page cannot carry becomes WString; otherwise each character takes one
  // byte, so 255 characters is the most a String's length byte can count, and 256 or more become
  // LString.
  if (!codec::fitsAnsi(v)) s.Type = StreamValueType::WString;
  else s.Type = v.size() <= 255 ? StreamValueType::String : StreamValueType::LString;
  return s;
}

StreamValue StreamValue::Identifier(const QString& v) {
  StreamValue s;
  s.Type = StreamValueType::Ident;
  s.Text = v;
  return s;
}

StreamValue StreamValue::Float80(double v) {
  StreamValue s;
  s.Type = StreamValueType::Extended;
  s.Float = v;
  // The 10 bytes are kept beside the double, so the writer finds them consistent with Float and
  // writes them as they are.
  s.Bytes = DoubleToExtended(v);
  return s;
}

bool StreamValue::IsInteger() const {
  return Type == StreamValueType::Int8 || Type == StreamValueType::Int16 || Type == StreamValueType::Int32 ||
         Type == StreamValueType::Int64;
}

bool StreamValue::IsString() const {
  return Type == StreamValueType::String || Type == StreamValueType::LString || Type == StreamValueType::WString ||
         Type == StreamValueType::Utf8String;
}

bool StreamValue::operator==(const StreamValue& o) const {
  if (Type != o.Type) return false;
  switch (Type) {
    case StreamValueType::Int8: case StreamValueType::Int16: case StreamValueType::Int32:
    case StreamValueType::Int64: case StreamValueType::Currency:
      return Int == o.Int;
    case StreamValueType::Extended: return Bytes == o.Bytes;
    case StreamValueType::Single: case StreamValueType::Double: case StreamValueType::Date:
      // Reals compare by their bits, so a NaN equals a NaN with the same bits while 0 and -0
      // differ.
      return std::memcmp(&Float, &o.Float, sizeof Float) == 0;
    case StreamValueType::String: case StreamValueType::LString: case StreamValueType::WString:
    case StreamValueType::Utf8String: case StreamValueType::Ident:
      // Strings and identifiers compare by Text alone; the bytes a UTF-8 value keeps are not
      // compared.
      return Text == o.Text;
    case StreamValueType::Binary: return Bytes == o.Bytes;
    case StreamValueType::Set: return Set == o.Set;
    case StreamValueType::List: return List == o.List;
    case StreamValueType::Collection: return Items == o.Items;
    default: return true;
  }
}

const StreamProperty* StreamObject::Find(const QString& name) const {
  // When a name occurs more than once, the first match wins.
  for (const StreamProperty& p : Properties)
    if (p.Name.compare(name, Qt::CaseInsensitive) == 0) return &p;
  return nullptr;
}

double ExtendedToDouble(const char bytes[10]) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  quint64 mant = 0;
  // Bytes 0 to 7 hold the 64-bit significand little-endian, with its integer bit explicit at bit
  // 63; bytes 8 and 9 hold the 15-bit biased exponent and the sign bit.
  for (int i = 7; i >= 0; --i) mant = (mant << 8) | b[i];
  const int exp = ((b[9] & 0x7F) << 8) | b[8];
  const bool negative = b[9] & 0x80;
  double v;
  // An all-ones exponent means infinity when the fraction below the integer bit is zero, else NaN;
  // any other value is mant times 2^(exp-16383-63), so 1.0 (mant 0x8000000000000000, exp 16383)
  // gives 2^63 times 2^-63. Magnitudes beyond a double's range become infinity or zero through
  // ldexp.
  if (exp == 0 && mant == 0) v = 0;
  else if (exp == 0x7FFF) v = (mant << 1) == 0 ? INFINITY : NAN;
  else v = std::ldexp(double(mant), exp - 16383 - 63);
  return negative ? -v : v;
}

QByteArray DoubleToExtended(double v) {
  QByteArray out(10, '\0');
  auto* b = reinterpret_cast<unsigned char*>(out.data());
  const bool negative = std::signbit(v);
  quint64 mant = 0;
  int exp = 0;
  if (std::isnan(v)) {
    exp = 0x7FFF;
    mant = 0xC000000000000000ull;
  } else if (std::isinf(v)) {
    exp = 0x7FFF;
    mant = 0x8000000000000000ull;
  } else if (v != 0) {
    int e = 0;
    double m = std::frexp(std::fabs(v), &e);  // m in [0.5, 1)
    // Scaling m by 2^64 puts its leading one at bit 63: for 1.0, frexp gives m 0.5 and e 1, so
    // mant is 0x8000000000000000 and exp is 16383. Zero leaves both fields 0, with signbit keeping
    // the sign of -0.
    mant = quint64(std::ldexp(m, 64));
    exp = e - 1 + 16383;
  }
  for (int i = 0; i < 8; ++i) b[i] = (mant >> (8 * i)) & 0xFF;
  b[8] = exp & 0xFF;
  b[9] = ((exp >> 8) & 0x7F) | (negative ? 0x80 : 0);
  return out;
}
