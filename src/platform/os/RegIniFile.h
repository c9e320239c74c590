// RegIniFile: TRegIniFile, the per-user settings store of the desktop (a
// TCustomIniFile, IniFiles.h): INI format in the user's configuration
// folder (on Windows the registry), rooted at a key path such as
// "Software\Korvane\Freeware\Mavisto 1.5\Main Window"; backslashes in
// section names are key-path separators.
//
// Reads of a missing key return the default. A value stored with another
// type than the one read raises ERegistryException ("Invalid data type for
// 'Left'"), as a typed store does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/classlib/IniFiles.h"

// The per-user store. Values written as integers are kept typed, so a
// string later found where an integer is read is reported as a type error.
class TRegIniFile : public TCustomIniFile {
 public:
  // rootPath: the key path below the current user, e.g. "Software\\Korvane".
  explicit TRegIniFile(const std::string& rootPath);
  ~TRegIniFile() override;
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def) override;
  void WriteString(const std::string& section, const std::string& key, const std::string& value) override;
  int ReadInteger(const std::string& section, const std::string& key, int def) override;
  void WriteInteger(const std::string& section, const std::string& key, int value) override;
  bool ValueExists(const std::string& section, const std::string& key) override;
  void DeleteKey(const std::string& section, const std::string& key) override;
  void EraseSection(const std::string& section) override;
  std::vector<std::string> ReadSection(const std::string& section) override;
  void UpdateFile() override;

  // Where the store lives (the settings file on Linux); for tests and the README.
  static std::string StoreLocation();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
