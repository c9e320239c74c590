// RoundingModes: a check run in each directed floating-point rounding mode
// (upward, downward, toward zero), the mode of the moment restored after
// it, also when an assertion ends the check early. No Qt.
#pragma once

#include <gtest/gtest.h>

#include <cfenv>

// check(name) once in each directed mode, name saying which.
template <class Check>
void InDirectedRoundingModes(Check check) {
  const struct {
    int mode;
    const char* name;
  } modes[] = {{FE_UPWARD, "upward"}, {FE_DOWNWARD, "downward"}, {FE_TOWARDZERO, "toward zero"}};
  struct TRestore {
    int saved = std::fegetround();
    ~TRestore() { std::fesetround(saved); }
  } restore;
  for (const auto& m : modes) {
    ASSERT_EQ(std::fesetround(m.mode), 0) << m.name;
    check(m.name);
  }
}
