#pragma once

namespace tallowmere::platform {

// What activating an application does to the others.
struct ActivationOptions {
    bool ignoringOtherApps = false;  // take the front even when another application is active
    bool allWindows = false;         // raise every window, not only the main one
    // Raise none: the window a person clicked, or the question the program
    // asks, comes forward by itself and alone.
    bool raisesNoWindow = false;
};

}  // namespace tallowmere::platform
