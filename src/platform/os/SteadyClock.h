// SteadyClock: the monotonic clock (CLOCK_MONOTONIC on Linux) as plain
// numbers, for intervals and for moments that other processes compare
// (the screen cast's trace against bench/process/cast_watch). No Qt.
#pragma once

#include <chrono>
#include <cstdint>

inline std::int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

inline double SteadyMs() { return double(SteadyNs()) / 1e6; }
