#pragma once

#include <string>

#include "support/scoped_variable.h"

namespace tallowmere::testing {

// Sets TZ for the life of the object and puts the previous value back, so
// a test can run the calendar in a zone of its choosing.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& identifier) : zone_("TZ", identifier) {}

private:
    ScopedVariable zone_;
};

}  // namespace tallowmere::testing
