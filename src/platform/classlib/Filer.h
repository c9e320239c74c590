// Filer: stored form data that a component reads itself.
//
// A component lists the extra (usually obsolete) property names it
// understands in DefineProperties; when the stored data holds a value under
// such a name, the reader function is handed a TReader positioned on that
// value and must consume it entirely. TReader walks a flat list of stored
// values; a list value is vaList, its items, then vaNull.
//
// Errors: reading a value of another kind than the one asked for raises
// EReadError ("Invalid property value"), as the form reader does.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/classlib/Types.h"

class EReadError : public Exception {
 public:
  EReadError() : Exception("Invalid property value") {}
};

enum TValueType { vaNull, vaList, vaFalse, vaTrue, vaIdent, vaString, vaInt };

struct TStoredValue {
  TValueType Kind = vaNull;
  std::string Text;  // the identifier, the string or the decimal integer
};

class TReader {
 public:
  explicit TReader(std::vector<TStoredValue> values) : values_(std::move(values)) {}

  bool AtEnd() const { return pos_ >= values_.size(); }
  TValueType NextValue() const { return AtEnd() ? vaNull : values_[pos_].Kind; }

  bool ReadBoolean() {
    TValueType k = NextValue();
    if (AtEnd() || (k != vaFalse && k != vaTrue)) throw EReadError();
    ++pos_;
    return k == vaTrue;
  }
  std::string ReadIdent() { return ReadOf(vaIdent); }
  std::string ReadString() { return ReadOf(vaString); }
  void ReadListBegin() {
    if (AtEnd() || NextValue() != vaList) throw EReadError();
    ++pos_;
  }
  bool EndOfList() const { return AtEnd() || NextValue() == vaNull; }
  void ReadListEnd() {
    if (AtEnd() || NextValue() != vaNull) throw EReadError();
    ++pos_;
  }
  // Skips one value of any kind (a whole list with its items).
  void SkipValue() {
    if (AtEnd()) throw EReadError();
    if (NextValue() != vaList) {
      ++pos_;
      return;
    }
    ++pos_;
    while (!EndOfList()) SkipValue();
    ReadListEnd();
  }

 private:
  std::string ReadOf(TValueType kind) {
    if (AtEnd() || NextValue() != kind) throw EReadError();
    return values_[pos_++].Text;
  }
  std::vector<TStoredValue> values_;
  std::size_t pos_ = 0;
};

using TReaderProc = std::function<void(TReader&)>;

// Collects the property names a component defines and reads a stored value
// given under one of them.
class TFiler {
 public:
  void DefineProperty(const std::string& name, TReaderProc read) { readers_[name] = std::move(read); }
  bool Defines(const std::string& name) const { return readers_.count(name) != 0; }
  // Runs the reader defined for name; false when the name is not defined.
  bool ReadProperty(const std::string& name, TReader& reader) const {
    auto it = readers_.find(name);
    if (it == readers_.end()) return false;
    it->second(reader);
    return true;
  }

 private:
  std::map<std::string, TReaderProc> readers_;
};
