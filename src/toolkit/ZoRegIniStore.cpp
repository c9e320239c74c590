// TZoRegIniFile: the store at the named location.
#include "platform/os/RegIniFile.h"
#include "toolkit/ZoRegIni.h"

std::unique_ptr<TCustomIniFile> TZoRegIniFile::CreateIniFile() const {
  if (pathType_ == ptRegistry && regKey_ == hkeyCurrentUser) return std::make_unique<TRegIniFile>(path_);
  return nullptr;
}
