/*
 * Keeps settings in memory as a map of sections, each a map of keys to text. Integers are stored
 * as decimal text and parsed again when read.
 */
#include <cstdlib>

#include "platform/classlib/IniFiles.h"

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) {
  auto s = data_.find(section);
  if (s == data_.end()) return def;
  auto k = s->second.find(key);
  return k == s->second.end() ? def : k->second;
}

void TMemIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  data_[section][key] = value;
}

int TMemIniFile::ReadInteger(const std::string& section, const std::string& key, int def) {
  std::string v = ReadString(section, key, "");
  // An empty stored value reads as the default, just like a missing key.
  if (v.empty()) return def;
  char* end = nullptr;
  // Base 0 honours prefixes: "0x10" reads as 16 and "010" as 8.
  long n = std::strtol(v.c_str(), &end, 0);
  return (end && *end == 0) ? int(n) : def;
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

bool TMemIniFile::ValueExists(const std::string& section, const std::string& key) {
  auto s = data_.find(section);
  return s != data_.end() && s->second.count(key) != 0;
}

void TMemIniFile::DeleteKey(const std::string& section, const std::string& key) {
  auto s = data_.find(section);
  // Removing the last key leaves an empty section behind, which SectionExists reports as absent.
  if (s != data_.end()) s->second.erase(key);
}

void TMemIniFile::EraseSection(const std::string& section) { data_.erase(section); }

// Key names come in the map's sorted order, not in the order written.
std::vector<std::string> TMemIniFile::ReadSection(const std::string& section) {
  std::vector<std::string> keys;
  auto s = data_.find(section);
  if (s != data_.end())
    for (auto& [k, v] : s->second) keys.push_back(k);
  return keys;
}
