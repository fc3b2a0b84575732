/*
 * Starts a thread that fetches the current Gregorian calendar and compares two texts numerically,
 * discarding both, so their data gets loaded early.
 */
#include "platform/base/locale_services.h"

#include "platform/base/gregorian_calendar.h"
#include "platform/base/text.h"

namespace tallowmere::platform {

std::jthread prepareLocaleServicesInBackground() {
    return std::jthread([] {
        [[maybe_unused]] const auto calendar = GregorianCalendar::current();
        [[maybe_unused]] const auto order = Text::compareNumeric("item 2", "item 10");
    });
}

}  // namespace tallowmere::platform
