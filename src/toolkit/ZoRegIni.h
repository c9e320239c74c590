// ZoRegIni: TZoRegIniFile, a named settings location of the toolkit's
// components.
#pragma once

#include <memory>
#include <string>

#include "platform/classlib/Classes.h"
#include "platform/classlib/IniFiles.h"
#include "toolkit/kernels/ZoCommonTypes.h"

// Names a settings location: a key path under a registry root, or an INI
// file path. Each setter stores a changed value and marks the component
// modified.
class TZoRegIniFile : public TComponent {
 public:
  explicit TZoRegIniFile(TComponent* owner) : TComponent(owner) {}

  const std::string& Path() const { return path_; }
  TZoPathType PathType() const { return pathType_; }     // ptIniFile
  TZoRegKey RegKey() const { return regKey_; }           // hkeyCurrentUser
  TZoRegAccess RegAccess() const { return regAccess_; }  // {keyAllAccess} = 512
  TZoAboutInfo About() const { return aiZoProComponents; }
  bool Modified() const { return modified_; }
  void ClearModified() { modified_ = false; }

  void SetPath(const std::string& v);
  void SetPathType(TZoPathType v);
  void SetRegKey(TZoRegKey v);
  void SetRegAccess(TZoRegAccess v);
  void SetAbout(TZoAboutInfo) {}

  // The store at that location: the per-user store for ptRegistry under
  // hkeyCurrentUser; nullptr where this platform has no such store (other
  // registry roots, INI files).
  std::unique_ptr<TCustomIniFile> CreateIniFile() const;

 private:
  std::string path_;
  TZoPathType pathType_ = ptIniFile;
  TZoRegKey regKey_ = hkeyCurrentUser;
  TZoRegAccess regAccess_ = RegAccessBit(keyAllAccess);
  bool modified_ = false;
};
