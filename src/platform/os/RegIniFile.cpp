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
#include <QDir>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <limits>
#include <map>

#include "platform/classlib/IniFiles.h"
#include "platform/qt/QtBridge.h"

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
#endif

}  // namespace

struct TRegIniFile::Impl {
  QStringList root;  // the root's key path components
  std::map<QString, std::unique_ptr<QSettings>> files;

  // Where a key path lives: the settings object and the group inside it.
  // The file follows from the whole path, so a key reached from different
  // roots is the same key.
  struct Place {
    QSettings* settings;
    QString group;
  };
  Place Locate(const std::string& section) {
    QStringList parts = root + KeyPathParts(section);
#ifdef _WIN32
    QString file = "HKEY_CURRENT_USER\\" + parts.join('\\');
    auto& s = files[file];
    if (!s) s = std::make_unique<QSettings>(file, QSettings::NativeFormat);
    return {s.get(), QString()};
#else
    if (!parts.isEmpty() && parts.first().compare("Software", Qt::CaseInsensitive) == 0) parts.removeFirst();
    QString org = parts.isEmpty() ? QStringLiteral("Default") : FileNamePart(parts.takeFirst());
    QString base = QString::fromStdString(StoreLocation()) + '/';
    QString file = parts.isEmpty() ? base + org + ".ini" : base + org + '/' + FileNamePart(parts.takeFirst()) + ".ini";
    auto& s = files[file];
    if (!s) s = std::make_unique<QSettings>(file, QSettings::IniFormat);
    return {s.get(), parts.join('/')};
#endif
  }
  static QString Key(const Place& p, const std::string& key) {
    QString k = Latin1(key);
    return p.group.isEmpty() ? k : p.group + '/' + k;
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
  QVariant v = p.settings->value(Impl::Key(p, key));
  if (!v.isValid()) return def;
  return ToLatin1(v.toString());
}

void TRegIniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Impl::Place p = impl_->Locate(section);
  p.settings->setValue(Impl::Key(p, key), Latin1(value));
}

int TRegIniFile::ReadInteger(const std::string& section, const std::string& key, int def) {
  Impl::Place p = impl_->Locate(section);
  QVariant v = p.settings->value(Impl::Key(p, key));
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
  p.settings->setValue(Impl::Key(p, key), value);
}

bool TRegIniFile::ValueExists(const std::string& section, const std::string& key) {
  Impl::Place p = impl_->Locate(section);
  return p.settings->contains(Impl::Key(p, key));
}

void TRegIniFile::DeleteKey(const std::string& section, const std::string& key) {
  Impl::Place p = impl_->Locate(section);
  p.settings->remove(Impl::Key(p, key));
}

void TRegIniFile::EraseSection(const std::string& section) {
  Impl::Place p = impl_->Locate(section);
  p.settings->remove(p.group);
}

std::vector<std::string> TRegIniFile::ReadSection(const std::string& section) {
  Impl::Place p = impl_->Locate(section);
  std::vector<std::string> keys;
  if (!p.group.isEmpty()) p.settings->beginGroup(p.group);
  for (const QString& k : p.settings->childKeys()) keys.push_back(ToLatin1(k));
  if (!p.group.isEmpty()) p.settings->endGroup();
  return keys;
}

void TRegIniFile::UpdateFile() {
  for (auto& [file, settings] : impl_->files) settings->sync();
}
