// TRegIniFile: the per-user settings store.
//
// A key path (the root's path, then the section's backslash-separated
// components) "Software\Org\App\Rest\Of\Path" maps to the INI file
// <configuration folder>/Org/App.ini (XdgFolders.h: $XDG_CONFIG_HOME when
// absolute, else ~/.config) with the group "Rest/Of/Path". The leading
// "Software" component is dropped, as every per-user key path starts with
// it; a path of one component more is the file <configuration folder>/Org.ini.
//
// INI files hold text only, so the type of a value is read from its text: a
// decimal number is an integer, anything else is a string. ReadInteger on a
// string raises ERegistryException as the typed store would. On Windows the
// native registry under HKEY_CURRENT_USER keeps real types.
//
// The file is found by a fixed name in a folder that may be someone else's
// (run by root with a user's settings), so it is read and written by rules
// of our own, and QSettings, the INI text's reader and writer, only ever
// works on a private copy of it (in a folder of the process's own):
//
//   reading   the file by the link rule of LinkRule.h: a link is followed
//             only into a plain file of the owner of its folder; never
//             opened when it is not a plain file (a FIFO would block for ever)
//   saving    the lock beside it, "<file>.lock" (LockFile.h), taken for a
//             moment at most; the file read again as it is then, this
//             store's changes applied over it, and the result written by the
//             safe file writer under the same link rule. Text in the file
//             that QSettings cannot read, or comments, are kept in
//             "<file>.bak" first, as the rewrite would drop them.
//
// Nothing is stored, and the store keeps its keys in memory for its life,
// when the file or its lock is not a plain file (a FIFO, a device, a
// socket, a folder; a link the rule does not follow), or when the lock stays
// held by another copy (on another host too) past the moment; each save
// that stores nothing says so on standard error, once per reason.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>

#ifndef _WIN32
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/os/LinkRule.h"
#include "platform/os/LockFile.h"
#include "platform/os/SafeFileWriter.h"
#endif

#include "platform/os/RegIniFile.h"
#include "platform/classlib/QtBridge.h"
#include "platform/os/XdgFolders.h"

namespace {

QStringList KeyPathParts(const std::string& path) {
  return Latin1(path).split(QRegularExpression(R"([\\/])"), Qt::SkipEmptyParts);
}

#ifndef _WIN32
// The window's thread takes the lock: it may wait no longer than this.
constexpr auto kLockPatience = std::chrono::milliseconds(250);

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

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// One line on standard error, the first time it is due.
void Say(const std::string& line) {
  static auto* said = new std::set<std::string>;  // never freed: saves run until the end
  if (said->insert(line).second) std::fprintf(stderr, "mavisto: %s\n", line.c_str());
}

// Why the file at path, as ReadFileByName found it, cannot be the store;
// empty when it can.
std::string Refusal(const std::string& path, const TNamedFile& found) {
  switch (found.state) {
    case TNamedFileState::Missing:
    case TNamedFileState::Read: return {};
    case TNamedFileState::NotAFile: return Quoted(path) + " is not a plain file";
    case TNamedFileState::RefusedLink:
      return Quoted(path) + " is a link, and not to a plain file of its folder's owner";
    case TNamedFileState::Failed: break;
  }
  return "cannot read " + Quoted(path) + ": " + std::strerror(found.error);
}

// Whether INI text holds a comment line (";" or "#" first), which QSettings
// skips as it reads and so never writes back.
bool HoldsComments(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t first = text.find_first_not_of(" \t", at);
    if (first == std::string::npos) break;
    if (text[first] == ';' || text[first] == '#') return true;
    const std::size_t eol = text.find_first_of("\r\n", first);
    if (eol == std::string::npos) break;
    at = eol + 1;
  }
  return false;
}

// QSettings on a private copy of a settings file's text, in a folder of
// its own that nobody else may enter. The folder is reached through its
// descriptor, so whoever may rename names where it was made (a temporary
// folder of the user's choosing) cannot swap it for another; it goes with
// the copy.
class TSettingsCopy {
 public:
  // nullptr when no copy can be made.
  static std::unique_ptr<TSettingsCopy> Of(const std::string& bytes) {
    std::unique_ptr<TSettingsCopy> copy(new TSettingsCopy);
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + "/mavisto-settings-XXXXXX");
    if (!::mkdtemp(pattern.data())) return nullptr;
    copy->made_ = pattern;
    copy->folder_ = ::open(pattern.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (copy->folder_ < 0 || ::fstat(copy->folder_, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
      return nullptr;
    const QString byDescriptor = QString("/proc/self/fd/%1").arg(copy->folder_);
    // Each copy a name of its own: QSettings keeps what it read of a name.
    static int made = 0;
    copy->path_ =
        (QDir(byDescriptor).exists() ? byDescriptor : QFile::decodeName(pattern)) + QString("/%1.ini").arg(++made);
    QFile file(copy->path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
      return nullptr;
    file.close();
    copy->settings_ = std::make_unique<QSettings>(copy->path_, QSettings::IniFormat);
    // QSettings reads a group's lines only when it is first asked for one.
    copy->settings_->allKeys();
    copy->unreadable_ = copy->settings_->status() == QSettings::FormatError || HoldsComments(bytes);
    return copy;
  }
  ~TSettingsCopy() {
    settings_.reset();  // it may write the copy once more as it goes
    if (folder_ < 0) return;
    // The copy, and what QSettings may have left beside it.
    for (const QString& name : QDir(path_.section('/', 0, -2)).entryList(QDir::Files | QDir::Hidden | QDir::System))
      ::unlinkat(folder_, QFile::encodeName(name).constData(), 0);
    ::close(folder_);
    ::rmdir(made_.constData());
  }

  QSettings& Settings() { return *settings_; }
  // The text held lines QSettings drops when it writes: lines it could not
  // read, and comments.
  bool HadUnreadableText() const { return unreadable_; }
  // The copy's text after a sync; nullopt when it could not be written.
  std::optional<std::string> SyncedBytes() {
    settings_->sync();
    QFile file(path_);
    if (settings_->status() == QSettings::AccessError || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll().toStdString();
  }

 private:
  TSettingsCopy() = default;

  QByteArray made_;  // the folder's name where it was made
  int folder_ = -1;
  QString path_;
  std::unique_ptr<QSettings> settings_;
  bool unreadable_ = false;
};
#endif

// The keys of a settings file that cannot be read, as QSettings would hold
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

  // A change of this store's, made again over the file as it is at a save.
  struct Change {
    QString key;
    std::optional<QVariant> value;  // nullopt: removed
  };
  // One of the two per file: QSettings (on Windows on the registry, else on
  // the private copy), or memory where no copy could be made.
  struct File {
    std::string path;  // the settings file (Linux)
#ifdef _WIN32
    std::unique_ptr<QSettings> native;
#else
    std::unique_ptr<TSettingsCopy> copy;
#endif
    std::unique_ptr<MemorySettings> memory;
    std::vector<Change> changes;
    // As many changes as there were at a save that stored nothing: the save
    // at the store's end tries again only with more (a lock another copy
    // holds would hold the window twice).
    std::size_t triedChanges = 0;
    std::string refusal;  // why nothing is stored; empty: the saves store

    QSettings* Settings() const {
#ifdef _WIN32
      return native.get();
#else
      return copy ? &copy->Settings() : nullptr;
#endif
    }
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
      QSettings* s = file->Settings();
      return s ? s->value(k) : file->memory->value(k);
    }
    void SetValue(const QString& k, const QVariant& v) const {
      QSettings* s = file->Settings();
      s ? s->setValue(k, v) : file->memory->setValue(k, v);
      file->changes.push_back({k, v});
    }
    bool Contains(const QString& k) const {
      QSettings* s = file->Settings();
      return s ? s->contains(k) : file->memory->contains(k);
    }
    void Remove(const QString& k) const {
      QSettings* s = file->Settings();
      s ? s->remove(k) : file->memory->remove(k);
      file->changes.push_back({k, std::nullopt});
    }
    QStringList ChildKeys() const {
      QSettings* s = file->Settings();
      if (!s) return file->memory->childKeys(group);
      if (!group.isEmpty()) s->beginGroup(group);
      QStringList keys = s->childKeys();
      if (!group.isEmpty()) s->endGroup();
      return keys;
    }
  };

  Place Locate(const std::string& section) {
    QStringList parts = root + KeyPathParts(section);
#ifdef _WIN32
    QString name = "HKEY_CURRENT_USER\\" + parts.join('\\');
    File& f = files[name];
    if (!f.native) f.native = std::make_unique<QSettings>(name, QSettings::NativeFormat);
    return {&f, QString()};
#else
    if (!parts.isEmpty() && parts.first().compare("Software", Qt::CaseInsensitive) == 0) parts.removeFirst();
    QString org = parts.isEmpty() ? QStringLiteral("Default") : FileNamePart(parts.takeFirst());
    QString base = QString::fromStdString(StoreLocation()) + '/';
    QString name = parts.isEmpty() ? base + org + ".ini" : base + org + '/' + FileNamePart(parts.takeFirst()) + ".ini";
    File& f = files[name];
    if (!f.copy && !f.memory) Open(f, QFile::encodeName(name).toStdString());
    return {&f, parts.join('/')};
#endif
  }

#ifndef _WIN32
  static void Open(File& f, const std::string& path) {
    f.path = path;
    const TNamedFile found = ReadFileByName(path, TLinkRule::FolderOwnersFile);
    f.refusal = Refusal(path, found);
    // A lock that is not a plain file makes every save impossible; one that
    // cannot be read now may yet be taken once its holder is done.
    if (const TNamedFileState lock = LookAtLock(path + ".lock");
        f.refusal.empty() && (lock == TNamedFileState::NotAFile || lock == TNamedFileState::RefusedLink))
      f.refusal = Refusal(path + ".lock", {lock, {}, 0});
    // Where only the lock is no lock, the values still read.
    f.copy = TSettingsCopy::Of(found.state == TNamedFileState::Read ? found.bytes : std::string());
    if (!f.copy) {
      f.memory = std::make_unique<MemorySettings>();
      if (f.refusal.empty()) f.refusal = "no private folder to read " + Quoted(path) + " in";
    }
  }

  // Stores this file's changes; says why not when it cannot.
  static void Save(File& f) {
    if (f.changes.size() == f.triedChanges) return;
    f.triedChanges = f.changes.size();
    auto notStored = [](const std::string& why) { Say("settings not stored: " + why); };
    if (!f.refusal.empty()) return notStored(f.refusal);
    const std::string lockName = f.path + ".lock";
    if (!MakeMissingFolders(std::filesystem::path(f.path).parent_path().string()))
      return notStored("cannot make the folder of " + Quoted(f.path) + ": " + std::strerror(errno));
    const TLockFile lock(lockName, kLockPatience);
    switch (lock.State()) {
      case TLockState::Held: break;
      case TLockState::NotAFile: f.refusal = Quoted(lockName) + " is not a plain file"; return notStored(f.refusal);
      case TLockState::Busy: return notStored(Quoted(lockName) + " is held by " + lock.Holder());
      case TLockState::Failed: return notStored("cannot lock " + Quoted(lockName) + ": " + std::strerror(lock.Error()));
    }
    const TNamedFile now = ReadFileByName(f.path, TLinkRule::FolderOwnersFile);
    if (std::string why = Refusal(f.path, now); !why.empty()) {
      if (now.state != TNamedFileState::Failed) f.refusal = why;
      return notStored(why);
    }
    std::unique_ptr<TSettingsCopy> fresh = TSettingsCopy::Of(now.bytes);
    if (!fresh) return notStored("no private folder to write " + Quoted(f.path) + " in");
    const bool keepEarlier = now.state == TNamedFileState::Read && fresh->HadUnreadableText();
    for (const Change& c : f.changes)
      c.value ? fresh->Settings().setValue(c.key, *c.value) : fresh->Settings().remove(c.key);
    const std::optional<std::string> text = fresh->SyncedBytes();
    if (!text) return notStored("cannot write the private copy of " + Quoted(f.path));
    TSafeWriteOptions options;
    options.links = TLinkRule::FolderOwnersFile;
    try {
      if (keepEarlier) {
        WriteFileSafely(f.path + ".bak", now.bytes, options);
        Say("text of " + Quoted(f.path) + " that is not settings (or comments) kept in " + Quoted(f.path + ".bak"));
      }
      if (now.state != TNamedFileState::Read || *text != now.bytes) WriteFileSafely(f.path, *text, options);
    } catch (const EInOutError& e) {
      return notStored(e.what());
    }
    f.copy = std::move(fresh);
    f.changes.clear();
    f.triedChanges = 0;
  }
#endif
};

TRegIniFile::TRegIniFile(const std::string& rootPath) : impl_(std::make_unique<Impl>()) {
  impl_->root = KeyPathParts(rootPath);
}

TRegIniFile::~TRegIniFile() {
  try {
    UpdateFile();
  } catch (...) {
    // Nothing may leave a destructor; a failed save has said so already.
  }
}

std::string TRegIniFile::StoreLocation() {
  // Read afresh each time, so a test can point the store at a temporary folder.
#ifdef _WIN32
  return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).toStdString();
#else
  return XdgConfigHome();
#endif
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
  for (auto& [name, file] : impl_->files) {
#ifdef _WIN32
    if (file.native) file.native->sync();
#else
    Impl::Save(file);
#endif
  }
}
