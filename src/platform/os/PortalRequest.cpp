#include "platform/os/PortalRequest.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
constexpr const char* kRequest = "org.freedesktop.portal.Request";
}

TPortalRequest::TPortalRequest(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
  answerTimer_.setSingleShot(true);
  connect(&answerTimer_, &QTimer::timeout, this, [this] {
    Close();
    TResult r;
    r.End = TEnd::NoAnswer;
    Finish(r);
  });
}

TPortalRequest::~TPortalRequest() {
  if (busy_) Close();
  Unsubscribe();
}

QDBusConnection TPortalRequest::Bus(const std::string& address, const QString& prefix) {
  if (address.empty()) return QDBusConnection::sessionBus();
  static int n = 0;
  return QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("%1-%2").arg(prefix).arg(++n));
}

QString TPortalRequest::NewToken() {
  static int counter = 0;
  return QStringLiteral("mavisto%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

std::string TPortalRequest::RequestPath(const std::string& uniqueName, const std::string& token) {
  std::string sender = uniqueName;
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(kPath) + "/request/" + sender + "/" + token;
}

void TPortalRequest::Subscribe(const QString& path) {
  path_ = path;
  // The service name makes Qt match the sender: only the portal's own
  // Response is heard, not one that another client sends to our path.
  bus_.connect(kService, path_, kRequest, QStringLiteral("Response"), this, SLOT(Response(uint, QVariantMap)));
}

void TPortalRequest::Unsubscribe() {
  if (path_.isEmpty()) return;
  bus_.disconnect(kService, path_, kRequest, QStringLiteral("Response"), this, SLOT(Response(uint, QVariantMap)));
  path_.clear();
}

void TPortalRequest::Close() {
  if (path_.isEmpty()) return;
  bus_.asyncCall(QDBusMessage::createMethodCall(kService, path_, kRequest, QStringLiteral("Close")));
}

bool TPortalRequest::Call(const QString& interface, const QString& method, const QVariantList& args,
                          QVariantMap options, TDone done) {
  if (busy_) return false;
  busy_ = true;
  done_ = std::move(done);
  int gen = ++generation_;
  if (!bus_.isConnected()) {
    // Later, as every answer.
    QTimer::singleShot(0, this, [this, gen] {
      if (gen != generation_ || !busy_) return;
      TResult r;
      r.Error = QDBusError(QDBusError::Disconnected, QStringLiteral("no bus"));
      Finish(r);
    });
    return true;
  }
  QString token = NewToken();
  // Listen before asking: the answer may come before the call's reply.
  Subscribe(QString::fromStdString(RequestPath(bus_.baseService().toStdString(), token.toStdString())));
  options.insert(QStringLiteral("handle_token"), token);
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, interface, method);
  QVariantList all = args;
  all << options;
  call.setArguments(all);
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, ReplyTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, gen](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    if (gen != generation_ || !busy_) return;
    QDBusPendingReply<QDBusObjectPath> reply = *w;
    if (reply.isError()) {
      TResult r;
      r.Error = reply.error();
      Finish(r);
      return;
    }
    QString handle = reply.value().path();
    if (handle != path_) {
      Unsubscribe();
      Subscribe(handle);
    }
    answerTimer_.start(AnswerTimeoutMs);
  });
  return true;
}

void TPortalRequest::Response(uint code, const QVariantMap& results) {
  if (!busy_) return;
  TResult r;
  r.End = TEnd::Answered;
  r.Code = code;
  r.Results = results;
  Finish(r);
}

void TPortalRequest::Cancel() {
  if (!busy_) return;
  Close();
  answerTimer_.stop();
  Unsubscribe();
  ++generation_;
  busy_ = false;
  done_ = nullptr;
}

void TPortalRequest::Finish(const TResult& r) {
  answerTimer_.stop();
  Unsubscribe();
  ++generation_;
  busy_ = false;
  TDone d = std::move(done_);
  done_ = nullptr;
  if (d) d(r);
}

// ---------------------------------------------------------------- probe

TPortalProbe::TPortalProbe(QDBusConnection bus, QString interface, TJudge judge, QObject* parent)
    : QObject(parent), bus_(std::move(bus)), interface_(std::move(interface)), judge_(std::move(judge)) {}

void TPortalProbe::Probe(std::function<void()> done) {
  if (done) waiting_.push_back(std::move(done));
  if (offer_ == TPortalOffer::Unknown || offer_ == TPortalOffer::NotOffered)
    Ask();
  else if (offer_ == TPortalOffer::Offered)
    Known(TPortalOffer::Offered);
}

void TPortalProbe::AfterProbe(std::function<void()> done) {
  waiting_.push_back(std::move(done));
  if (offer_ != TPortalOffer::Asking) Ask();
}

void TPortalProbe::Ask() {
  if (offer_ == TPortalOffer::Asking) return;
  if (!bus_.isConnected()) {
    Known(TPortalOffer::NotOffered);
    return;
  }
  offer_ = TPortalOffer::Asking;
  QDBusMessage get =
      QDBusMessage::createMethodCall(TPortalRequest::kService, TPortalRequest::kPath,
                                     QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
  get << interface_;
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get, ReplyTimeoutMs), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    w->deleteLater();
    QDBusPendingReply<QVariantMap> reply = *w;
    Known(!reply.isError() && judge_(reply.value()) ? TPortalOffer::Offered : TPortalOffer::NotOffered);
  });
}

void TPortalProbe::Known(TPortalOffer o) {
  offer_ = o;
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& f : waiting) f();
}
