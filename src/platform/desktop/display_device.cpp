/*
 * Builds one display's hardware state from its spec and derives how bright the display shows its
 * picture. A named system monitor takes precedence over a simulated DDC monitor. panelBrightness_
 * is guarded by mutex_, so screens and background queues can read and set it at the same time.
 */
#include "platform/desktop/display_device.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/system_monitor.h"

namespace tallowmere::platform {

// When systemMonitor is set, the simulated monitor is never built, even if that monitor is not
// found; in that case the spec's identity stays and bus_ stays null.
DisplayDevice::DisplayDevice(const DisplayHardwareSpec& spec, bool isBuiltIn)
    : identity_(spec.identity),
      panelBrightness_(spec.panelBrightness ? spec.panelBrightness
                                            : isBuiltIn ? std::optional<double>(1.0) : std::nullopt) {
    if (!spec.systemMonitor.empty()) {
        if (auto monitor = SystemMonitor::find(spec.systemMonitor)) {
            // The spec's registry location is kept across the swap to the monitor's EDID identity.
            const std::string location = identity_ ? identity_->registryLocation : std::string();
            identity_ = monitor->identity;
            identity_->registryLocation = location;
            if (!monitor->busDevice.empty()) bus_ = std::make_shared<LinuxDdcBus>(monitor->busDevice);
        }
        return;
    }
    if (spec.ddc) {
        monitor_ = std::make_shared<SimulatedDdcMonitor>(*spec.ddc);
        bus_ = monitor_;
    }
}

std::optional<double> DisplayDevice::panelBrightness() const {
    std::lock_guard lock(mutex_);
    return panelBrightness_;
}

void DisplayDevice::setPanelBrightness(std::optional<double> level) {
    std::lock_guard lock(mutex_);
    panelBrightness_ = level;
}

double DisplayDevice::backlight() const {
    double level = 1;
    if (auto panel = panelBrightness()) {
        level = *panel;
    } else if (monitor_ && monitor_->maximum() > 0) {
        // For example, current 30 over maximum 100 gives 0.3; a zero maximum falls back to full.
        level = static_cast<double>(monitor_->current()) / monitor_->maximum();
    }
    // NaN or infinity, such as from a panel level set by a test, reads as full; other values are
    // clamped, so 1.4 gives 1.
    return std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : 1.0;
}

}  // namespace tallowmere::platform
