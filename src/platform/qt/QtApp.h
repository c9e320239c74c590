// QtApp: the toolkit's application object under the class library. Every
// exception that reaches the event loop is shown in the exception box
// (TApplication::ShowException), and the program runs on.
#pragma once

#include <QApplication>

class QtApp : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override;
};
