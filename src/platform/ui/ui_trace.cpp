/*
 * Collects the UI trace: each recorded line goes to standard error when the "ui" trace switch was
 * on as the trace was made, and to `onLine` when set; the instance comes from the current
 * application context.
 */
#include "platform/ui/ui_trace.h"

#include <cstdio>

#include "platform/base/format.h"
#include "platform/runtime/app_context.h"
#include "platform/system/trace_switches.h"

namespace tallowmere::platform {

UiTrace::UiTrace() : printsToStandardError_(TraceSwitches::isOn("ui")) {}

UiTrace& UiTrace::shared() { return AppContext::current().shared<UiTrace>(); }

void UiTrace::record(const std::string& line) {
    if (printsToStandardError_) std::fprintf(stderr, "ui: %s\n", line.c_str());
    if (onLine) onLine(line);
}

// A screen rectangle for a trace line, as origin and size.
std::string rectForTrace(const ScreenRect& rect) {
    return formatTemplate("(%g, %g, %g × %g)", rect.minX(), rect.minY(), rect.width(), rect.height());
}

}  // namespace tallowmere::platform
