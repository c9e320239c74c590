// IniFiles: section/key stores of the class library.
//
// TCustomIniFile is the interface the toolkit saves settings through.
// TMemIniFile keeps everything in memory (tests, scratch). The per-user
// settings store of the desktop, TRegIniFile, is an OS service
// (platform/os/RegIniFile.h).
//
// Reads of a missing key return the default. A value stored with another
// type than the one read raises ERegistryException ("Invalid data type for
// 'Left'"), as a typed store does.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/Types.h"

class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

class TCustomIniFile {
 public:
  virtual ~TCustomIniFile() = default;
  virtual std::string ReadString(const std::string& section, const std::string& key, const std::string& def) = 0;
  virtual void WriteString(const std::string& section, const std::string& key, const std::string& value) = 0;
  virtual int ReadInteger(const std::string& section, const std::string& key, int def) = 0;
  virtual void WriteInteger(const std::string& section, const std::string& key, int value) = 0;
  virtual bool ValueExists(const std::string& section, const std::string& key) = 0;
  virtual void DeleteKey(const std::string& section, const std::string& key) = 0;
  virtual void EraseSection(const std::string& section) = 0;
  virtual std::vector<std::string> ReadSection(const std::string& section) = 0;  // key names
  virtual void UpdateFile() {}

  bool ReadBool(const std::string& section, const std::string& key, bool def) {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
  }
  void WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteInteger(section, key, value ? 1 : 0);
  }
  bool SectionExists(const std::string& section) { return !ReadSection(section).empty(); }
};

class TMemIniFile : public TCustomIniFile {
 public:
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) override;
  void WriteString(const std::string& section, const std::string& key, const std::string& value) override;
  int ReadInteger(const std::string& section, const std::string& key, int def) override;
  void WriteInteger(const std::string& section, const std::string& key, int value) override;
  bool ValueExists(const std::string& section, const std::string& key) override;
  void DeleteKey(const std::string& section, const std::string& key) override;
  void EraseSection(const std::string& section) override;
  std::vector<std::string> ReadSection(const std::string& section) override;

 private:
  std::map<std::string, std::map<std::string, std::string>> data_;
};
