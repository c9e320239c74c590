#include "platform/qt/MonitorWatch.h"

#include <QGuiApplication>
#include <QScreen>

MonitorWatch::MonitorWatch(std::function<void()> changed, QObject* parent) : QObject(parent) {
  check_.setSingleShot(true);
  check_.setInterval(0);
  QObject::connect(&check_, &QTimer::timeout, this, std::move(changed));
  auto* app = qGuiApp;
  QObject::connect(app, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
    Watch(s);
    check_.start();
  });
  QObject::connect(app, &QGuiApplication::screenRemoved, this, [this] { check_.start(); });
  QObject::connect(app, &QGuiApplication::primaryScreenChanged, this, [this] { check_.start(); });
  for (QScreen* s : QGuiApplication::screens()) Watch(s);
}

void MonitorWatch::Watch(QScreen* s) {
  QObject::connect(s, &QScreen::geometryChanged, this, [this] { check_.start(); });
  QObject::connect(s, &QScreen::availableGeometryChanged, this, [this] { check_.start(); });
}
