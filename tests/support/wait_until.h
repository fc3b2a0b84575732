#pragma once

#include <functional>
#include <optional>

namespace tallowmere::testing {

// Runs the main queue's due work, answers from other threads among it (a
// real engine's, a server's), until `done()`, or until `seconds` of real
// time have passed (`patience()` when none): work in real time is waited on
// as a condition, never a fixed delay. True when `done()` came true.
bool waitUntil(const std::function<bool()>& done, std::optional<double> seconds = std::nullopt);

}  // namespace tallowmere::testing
