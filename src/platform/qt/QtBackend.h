// QtBackend: the class library's backend (Backend.h) on Qt Widgets. The
// program hands it to its application object at start:
//
//   TApplication app(argc, argv, QtBackend());
//
// This is the one header of platform/qt/ that files outside src/platform
// include (the program's entry, the test and benchmark mains).
#pragma once

#include "platform/classlib/Backend.h"

// The one Qt backend of the process.
IBackend& QtBackend();
