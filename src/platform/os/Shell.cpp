#include "platform/os/Shell.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include "platform/classlib/QtBridge.h"

#if defined(Q_OS_UNIX)
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

constexpr std::size_t kMaxAccountText = 255;

TOpenURLHook& Hook() {
  static TOpenURLHook hook;
  return hook;
}

std::string Limited(const QString& s) {
  std::string text = ToLatin1(s);
  // Latin-1 has one byte per character, so the cut cannot split one.
  if (text.size() > kMaxAccountText) text.resize(kMaxAccountText);
  return text;
}

QString EnvText(const char* name) { return qEnvironmentVariable(name).trimmed(); }

}  // namespace

bool OpenURL(const std::string& url) {
  // The hook comes before the checks, so it also sees empty and invalid addresses.
  if (Hook()) return Hook()(url);
  if (url.empty()) return false;
  const QUrl target = QUrl::fromUserInput(Latin1(url));
  if (!target.isValid()) return false;
  return QDesktopServices::openUrl(target);
}

void SetOpenURLHook(TOpenURLHook hook) { Hook() = std::move(hook); }

std::string LoginName() {
#if defined(Q_OS_UNIX)
  // getpwuid returns shared storage that a later call may overwrite, so the name is copied at
  // once.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name)
    return Limited(QString::fromLocal8Bit(pw->pw_name));
#endif
  QString name = EnvText("USER");
  if (name.isEmpty()) name = EnvText("USERNAME");
  if (name.isEmpty()) name = EnvText("LOGNAME");
  return Limited(name);
}

std::string RegisteredOwner() {
  QString fullName;
#if defined(Q_OS_UNIX)
  // NOTE: the comment field may carry office and phone after commas; only
  // the first field is the name.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_gecos)
    fullName = QString::fromLocal8Bit(pw->pw_gecos).section(',', 0, 0).trimmed();
#endif
  // A blank first field, as in ",Room 5", leaves fullName empty and leads here.
  if (fullName.isEmpty()) return LoginName();
  return Limited(fullName);
}

std::string RegisteredOrganization() { return Limited(EnvText("ORGANIZATION")); }
