// Letting the event loop run in tests that drive real windows and timers:
// for a while, or until what the test waits for holds. Each round handles
// what is due (for at most 5 ms) and then sleeps 1 ms, so a wait does not
// spin a core.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

// Runs the event loop until pred() holds or ms milliseconds have passed;
// pred()'s last answer.
template <class Pred>
bool PumpUntil(Pred pred, int ms = 3000) {
  QElapsedTimer t;
  t.start();
  while (!pred() && t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return pred();
}

// Runs the event loop for ms milliseconds.
inline void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}
