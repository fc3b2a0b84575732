#pragma once

namespace tallowmere::platform {

// What activating an application does to the others.
struct ActivationOptions {
    bool ignoringOtherApps = false;  // take the front even when another application is active
    bool allWindows = false;         // raise every window, not only the main one
};

}  // namespace tallowmere::platform
