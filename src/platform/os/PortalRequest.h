// PortalRequest: one call of the XDG desktop portal that answers later
// through a request object, as the colour pick and the screen cast do.
//
//   1. the request object's path is known before the call:
//      /org/freedesktop/portal/desktop/request/SENDER/TOKEN, SENDER our
//      unique bus name without its ':' and with '.' as '_', TOKEN the
//      handle_token put into the call's options;
//   2. we subscribe to org.freedesktop.portal.Request.Response there, from
//      the portal's own bus name only (an answer from anyone else on the
//      bus is not heard), then make the call;
//   3. the call's reply names the request path (an older portal may give
//      another one: we follow it);
//   4. Response (u code, a{sv} results): 0 done, 1 the user's cancel,
//      anything else a failure of the desktop's.
// A D-Bus error of the call, no reply within the reply time-out or no
// Response within the answer time-out (the request is then closed) end the
// request too. Done runs once, later, through the event loop: never inside
// Call. Destroying a running request closes it and says nothing.
#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <string>
#include <vector>

#include "platform/os/PortalOffer.h"

class TPortalRequest : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kService = "org.freedesktop.portal.Desktop";
  static constexpr const char* kPath = "/org/freedesktop/portal/desktop";

  enum class TEnd {
    Answered,    // Code and Results hold the portal's Response
    CallFailed,  // Error holds the call's D-Bus error
    NoAnswer,    // no Response in time; the request was closed
  };
  struct TResult {
    TEnd End = TEnd::CallFailed;
    uint Code = 2;
    QVariantMap Results;
    QDBusError Error;
  };
  using TDone = std::function<void(const TResult&)>;

  explicit TPortalRequest(QDBusConnection bus, QObject* parent = nullptr);
  ~TPortalRequest() override;

  int ReplyTimeoutMs = 10000;
  int AnswerTimeoutMs = 180000;

  // Calls interface.method on the portal with args, then options (which
  // get the handle_token). False (and no done) while one is running.
  bool Call(const QString& interface, const QString& method, const QVariantList& args, QVariantMap options, TDone done);
  bool Busy() const { return busy_; }
  // Closes the running request; done is not called.
  void Cancel();

  // The session bus, or (an address given) a connection of its own, named
  // prefix-N, so closing one leaves the others be.
  static QDBusConnection Bus(const std::string& address, const QString& prefix);
  // A token no other request of this process has had.
  static QString NewToken();
  // The request path for a sender's unique name and a token.
  static std::string RequestPath(const std::string& uniqueName, const std::string& token);

 public slots:
  void Response(uint code, const QVariantMap& results);

 private:
  void Subscribe(const QString& path);
  void Unsubscribe();
  void Close();
  void Finish(const TResult& r);
  QDBusConnection bus_;
  QString path_;
  QTimer answerTimer_;
  TDone done_;
  bool busy_ = false;
  int generation_ = 0;  // replies of an earlier call are ignored
};

// Asks once what an interface of the portal offers: its properties
// (org.freedesktop.DBus.Properties.GetAll), judged by the caller. Each
// Probe's done runs once the offer is known (later, through the event loop,
// or at once when it was known before); a probe that found nothing asks
// again.
class TPortalProbe : public QObject {
  Q_OBJECT
 public:
  using TJudge = std::function<bool(const QVariantMap& properties)>;
  TPortalProbe(QDBusConnection bus, QString interface, TJudge judge, QObject* parent = nullptr);

  int ReplyTimeoutMs = 10000;
  void Probe(std::function<void()> done = {});
  // Runs done once the offer is known, asking first where nobody has yet.
  void AfterProbe(std::function<void()> done);
  TPortalOffer Offer() const { return offer_; }

 private:
  void Ask();
  void Known(TPortalOffer o);
  QDBusConnection bus_;
  QString interface_;
  TJudge judge_;
  TPortalOffer offer_ = TPortalOffer::Unknown;
  std::vector<std::function<void()>> waiting_;
};
