// TypInfo: published properties looked up by name at run time.
//
// A class publishes its properties by implementing IPublishedProperties;
// the free functions ask any object through a dynamic cast, so a caller
// (a shared settings component, a container repainting its transparent
// children) needs no knowledge of the object's class. Every published value
// handled here is ordinal (Boolean 0/1, integer, enumeration index, set
// bits, TColor), carried as a 64-bit signed integer. Setting goes through
// the property's setter, with all its side effects.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/classlib/Types.h"

class IPublishedProperties {
 public:
  virtual ~IPublishedProperties() = default;
  // The value of a published property; false when there is none of that name.
  virtual bool GetPublishedOrd(std::string_view name, std::int64_t& value) const = 0;
  // Sets a published property through its setter; false when there is none.
  virtual bool SetPublishedOrd(std::string_view name, std::int64_t value) = 0;
};

inline std::optional<std::int64_t> GetOrdProp(const TObject* object, std::string_view name) {
  auto* p = dynamic_cast<const IPublishedProperties*>(object);
  std::int64_t v = 0;
  if (p && p->GetPublishedOrd(name, v)) return v;
  return std::nullopt;
}

inline bool IsPublishedProp(const TObject* object, std::string_view name) {
  return GetOrdProp(object, name).has_value();
}

// False (and nothing set) when the object publishes no such property.
inline bool SetOrdProp(TObject* object, std::string_view name, std::int64_t value) {
  auto* p = dynamic_cast<IPublishedProperties*>(object);
  return p && p->SetPublishedOrd(name, value);
}
