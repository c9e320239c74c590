#include "platform/qt/QtApp.h"

#include <exception>
#include <string>

#include "platform/classlib/Forms.h"

bool QtApp::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    if (Application) Application->ShowException(e);
  } catch (...) {
    if (Application) Application->ShowException(std::string("Unknown error"));
  }
  return false;
}
