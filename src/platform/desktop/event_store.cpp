/*
 * Answers calendar questions through the shared desktop, which is held weakly and locked on each
 * call. Once the desktop is gone, status reads restricted, a request completes with false, and
 * events come back empty.
 */
#include "platform/desktop/event_store.h"

#include "platform/desktop/calendar_database.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/simulated_application.h"

namespace tallowmere::platform {

EventStore::EventStore() : desktop_(Desktop::shared().weak_from_this()) {}

CalendarAuthorizationStatus EventStore::authorizationStatus() const {
    auto desktop = desktop_.lock();
    return desktop ? desktop->calendars().authorizationStatus() : CalendarAuthorizationStatus::restricted;
}

void EventStore::requestFullAccessToEvents(AccessCompletion completion) {
    auto desktop = desktop_.lock();
    if (!desktop) {
        if (completion) completion(false);
        return;
    }
    // The request is made in the name of the current application.
    const std::string requester = desktop->currentApplication().name();
    desktop->calendars().requestFullAccess(requester, completion);
}

std::vector<CalendarEvent> EventStore::events(Date start, Date end) const {
    auto desktop = desktop_.lock();
    // Any status short of full access yields no events.
    if (!desktop || desktop->calendars().authorizationStatus() != CalendarAuthorizationStatus::fullAccess) return {};
    return desktop->calendars().events(start, end);
}

}  // namespace tallowmere::platform
