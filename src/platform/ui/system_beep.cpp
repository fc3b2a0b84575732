/*
 * Plays the desktop's beep sound and then records "beep" in the UI trace.
 */
#include "platform/ui/system_beep.h"

#include "platform/desktop/desktop.h"
#include "platform/desktop/sound_output.h"
#include "platform/ui/desktop_link.h"
#include "platform/ui/ui_trace.h"

namespace tallowmere::platform {

void systemBeep() {
    DesktopLink::desktop().sounds().beep();
    UiTrace::shared().record("beep");
}

}  // namespace tallowmere::platform
