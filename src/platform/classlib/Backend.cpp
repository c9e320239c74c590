#include "platform/classlib/Backend.h"

#include <cassert>

namespace {
IBackend* g_backend = nullptr;
}  // namespace

IBackend& Backend() {
  assert(g_backend && "no backend installed: hand one to the TApplication");
  return *g_backend;
}

void InstallBackend(IBackend* backend) { g_backend = backend; }
