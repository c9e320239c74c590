// TZoRegIniFile: a named settings location.
#include "toolkit/ZoRegIni.h"

// Like the other setters here, it returns early on an equal value, so modified_ is raised just by
// a real change. None of them clears it.
void TZoRegIniFile::SetPath(const std::string& v) {
  if (v == path_) return;
  path_ = v;
  modified_ = true;
}

void TZoRegIniFile::SetPathType(TZoPathType v) {
  if (v == pathType_) return;
  pathType_ = v;
  modified_ = true;
}

void TZoRegIniFile::SetRegKey(TZoRegKey v) {
  if (v == regKey_) return;
  regKey_ = v;
  modified_ = true;
}

void TZoRegIniFile::SetRegAccess(TZoRegAccess v) {
  if (v == regAccess_) return;
  regAccess_ = v;
  modified_ = true;
}
