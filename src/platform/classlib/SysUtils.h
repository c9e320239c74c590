// SysUtils: run-time errors of the class library that several units raise.
//
// ERangeError is what a value outside the range of its parameter type
// raises (an amount that must fit a byte, a shift of -255..255); its text
// is the run-time library's own.
#pragma once

#include "platform/classlib/Types.h"

class ERangeError : public Exception {
 public:
  ERangeError() : Exception("Range check error") {}
};
