#include "platform/os/EndSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX

namespace {

int wakeWrite = -1;  // the pipe's write end, the only thing the handler touches

void WakeLoop(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // A full pipe already holds a wake-up; nothing is lost by dropping this one.
  ssize_t written = ::write(wakeWrite, &number, 1);
  (void)written;
  errno = saved;
}

}  // namespace

void EndOnSignals(std::function<void(int signal)> end) {
  if (wakeWrite >= 0 || !QCoreApplication::instance()) return;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  wakeWrite = fds[1];
  auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd = fds[0], end = std::move(end)] {
    unsigned char numbers[16];
    ssize_t n;
    while ((n = ::read(fd, numbers, sizeof numbers)) > 0)
      for (ssize_t i = 0; i < n; ++i) end(numbers[i]);
  });
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction wake {};
    wake.sa_handler = WakeLoop;
    sigemptyset(&wake.sa_mask);
    wake.sa_flags = signal == SIGHUP ? SA_RESTART : SA_RESTART | SA_RESETHAND;
    ::sigaction(signal, &wake, nullptr);
  }
}

#else

void EndOnSignals(std::function<void(int)>) {}

#endif
