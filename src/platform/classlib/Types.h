// Types: the basic types of the class library: the plain value types
// (raster/Types.h), the base exception and the root of every event sender.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "raster/Types.h"

// The class library's base exception: a message text, nothing more.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

class TObject;
using TNotifyEvent = std::function<void(TObject* sender)>;

// Root of every class that is handed to events as their sender.
class TObject {
 public:
  virtual ~TObject() = default;
};
