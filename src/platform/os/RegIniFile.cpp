// TRegIniFile: the per-user settings store.
//
// A key path (the root's path, then the section's backslash-separated
// components) "Software\Org\App\Rest\Of\Path" maps to the INI file
// <configuration folder>/Org/App.ini (the folder is $XDG_CONFIG_HOME, else
// ~/.config) with the group "Rest/Of/Path". The leading "Software"
// component is dropped, as every per-user key path starts with it; a path of
// one component more is the file <configuration folder>/Org.ini.
//
// INI files hold text only, so the type of a value is read from its text: a
// decimal number is an integer, anything else is a string. ReadInteger on a
// string raises ERegistryException as the typed store would. On Windows the
// native registry under HKEY_CURRENT_USER keeps real types.
//
// A settings path that holds something other than a regular file (a FIFO, a
// device, a socket, a folder; through a symbolic link too) is treated as a
// missing file: reading a FIFO would block for ever and saving would put a
// file in its place. Its keys then live in memory for the store's lifetime,
// and nothing is written there.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <limits>
#include <map>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "platform/os/RegIniFile.h"
#include "platform/classlib/QtBridge.h"

namespace {

QStringList KeyPathParts(const std::string& path) {
  return Latin1(path).split(QRegularExpression(R"([\\/])"), Qt::SkipEmptyParts);
}

#ifndef _WIN32
// File names cannot hold every character a key path may.
QString FileNamePart(QString s) {
  s.replace(QRegularExpression(R"([:*?"<>|])"), "_");
  return s;
}

// A stored integer: decimal, 32 bits; values up to 0xFFFFFFFF wrap as a
// DWORD read into a signed integer does.
bool ParseStoredInteger(const QString& text, int& out) {
  static const QRegularExpression number(R"(^\s*[+-]?\d{1,10}\s*$)");
  if (!number.match(text).hasMatch()) return false;
  bool ok = false;
  qlonglong v = text.trimmed().toLongLong(&ok);
  if (!ok || v < std::numeric_limits<int>::min() || v > 0xFFFFFFFFLL) return false;
  out = int(std::uint32_t(v));
  return true;
}

// Missing files count as usable: the first save creates them.
bool UsableSettingsFile(const QString& file) {
  struct stat st {};
  if (::stat(QFile::encodeName(file).constData(), &st) != 0) return true;
  return S_ISREG(st.st_mode);
}
#endif

// The keys of a settings file that cannot be used, as QSettings would hold
// them: "group/key" names, a removed name takes every key below it.
class MemorySettings {
 public:
  QVariant value(const QString& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? QVariant() : it->second;
  }
  void setValue(const QString& key, const QVariant& v) { values_[key] = v; }
  bool contains(const QString& key) const { return values_.count(key) != 0; }
  void remove(const QString& key) {
    const QString below = key + '/';
    std::erase_if(values_,
                  [&](const auto& kv) { return key.isEmpty() || kv.first == key || kv.first.startsWith(below); });
  }
  QStringList childKeys(const QString& group) const {
    const QString below = group.isEmpty() ? QString() : group + '/';
    QStringList keys;
    for (const auto& [name, v] : values_)
      if (name.startsWith(below) && !name.mid(below.size()).contains('/')) keys << name.mid(below.size());
    return keys;
  }

 private:
  std::map<QString, QVariant> values_;
};

}  // namespace

struct TRegIniFile::Impl {
  QStringList root;  // the root's key path components
  // One of the two per file: the file itself, or memory in its place.
  struct File {
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<MemorySettings> memory;
  };
  std::map<QString, File> files;

  // Where a key path lives: the file and the group inside it. The file
  // follows from the whole path, so a key reached from different roots is
  // the same key.
  struct Place {
    File* file;
    QString group;
    QString Key(const std::string& key) const {
      QString k = Latin1(key);
      return group.isEmpty() ? k : group + '/' + k;
    }
    QVariant Value(const QString& k) const {
      return file->settings ? file->settings->value(k) : file->memory->value(k);
    }
    void SetValue(const QString& k, const QVariant& v) const {
      file->settings ? file->settings->setValue(k, v) : file->memory->setValue(k, v);
    }
    bool Contains(const QString& k) const {
      return file->settings ? file->settings->contains(k) : file->memory->contains(k);
    }
    void Remove(const QString& k) const { file->settings ? file->settings->remove(k) : file->memory->remove(k); }
    QStringList ChildKeys() const {
      if (!file->settings) return file->memory->childKeys(group);
      if (!group.isEmpty()) file->settings->beginGroup(group);
      QStringList keys = file->settings->childKeys();
      if (!group.isEmpty()) file->settings->endGroup();
      return keys;
    }
  };
  Place Locate(const std::string& section) {
    QStringList parts = root + KeyPathParts(section);
#ifdef _WIN32
    QString name = "HKEY_CURRENT_USER\\" + parts.join('\\');
    File& f = files[name];
    if (!f.settings) f.settings = std::make_unique<QSettings>(name, QSettings::NativeFormat);
    return {&f, QString()};
#else
    if (!parts.isEmpty() && parts.first().compare("Software", Qt::CaseInsensitive) == 0) parts.removeFirst();
    QString org = parts.isEmpty() ? QStringLiteral("Default") : FileNamePart(parts.takeFirst());
    QString base = QString::fromStdString(StoreLocation()) + '/';
    QString name = parts.isEmpty() ? base + org + ".ini" : base + org + '/' + FileNamePart(parts.takeFirst()) + ".ini";
    File& f = files[name];
    if (!f.settings && !f.memory) {
      if (UsableSettingsFile(name))
        f.settings = std::make_unique<QSettings>(name, QSettings::IniFormat);
      else
        f.memory = std::make_unique<MemorySettings>();
    }
    return {&f, parts.join('/')};
#endif
  }
};

TRegIniFile::TRegIniFile(const std::string& rootPath) : impl_(std::make_unique<Impl>()) {
  impl_->root = KeyPathParts(rootPath);
}

TRegIniFile::~TRegIniFile() = default;

std::string TRegIniFile::StoreLocation() {
  // Read afresh each time: QStandardPaths follows XDG_CONFIG_HOME, so a test
  // can point the store at a temporary folder.
  return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).toStdString();
}

std::string TRegIniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) {
  Impl::Place p = impl_->Locate(section);
  QVariant v = p.Value(p.Key(key));
  if (!v.isValid()) return def;
  return ToLatin1(v.toString());
}

void TRegIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Impl::Place p = impl_->Locate(section);
  p.SetValue(p.Key(key), Latin1(value));
}

int TRegIniFile::ReadInteger(const std::string& section, const std::string& key, int def) {
  Impl::Place p = impl_->Locate(section);
  QVariant v = p.Value(p.Key(key));
  if (!v.isValid()) return def;
  // Values written in this run are still typed in the settings object;
  // values read from the file are text.
  int type = v.typeId();
  if (type == QMetaType::Int || type == QMetaType::UInt || type == QMetaType::LongLong || type == QMetaType::ULongLong)
    return int(std::uint32_t(v.toLongLong()));
#ifndef _WIN32
  int out = 0;
  if (type == QMetaType::QString && ParseStoredInteger(v.toString(), out)) return out;
#endif
  throw ERegistryException("Invalid data type for '" + key + "'");
}

void TRegIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  Impl::Place p = impl_->Locate(section);
  p.SetValue(p.Key(key), value);
}

bool TRegIniFile::ValueExists(const std::string& section, const std::string& key) {
  Impl::Place p = impl_->Locate(section);
  return p.Contains(p.Key(key));
}

void TRegIniFile::DeleteKey(const std::string& section, const std::string& key) {
  Impl::Place p = impl_->Locate(section);
  p.Remove(p.Key(key));
}

void TRegIniFile::EraseSection(const std::string& section) {
  Impl::Place p = impl_->Locate(section);
  p.Remove(p.group);
}

std::vector<std::string> TRegIniFile::ReadSection(const std::string& section) {
  Impl::Place p = impl_->Locate(section);
  std::vector<std::string> keys;
  for (const QString& k : p.ChildKeys()) keys.push_back(ToLatin1(k));
  return keys;
}

void TRegIniFile::UpdateFile() {
  for (auto& [name, file] : impl_->files)
    if (file.settings) file.settings->sync();
}
