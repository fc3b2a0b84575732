#pragma once

#include <sys/types.h>

#include <map>

#include "platform/desktop/privacy_permission.h"

namespace tallowmere::platform {

// Whether the person allowed this program to use Accessibility. Without
// trust every request to another application fails with `apiDisabled`.
// Asking with the prompt is counted and shows the system's trust prompt
// the first time (see PrivacyPermission); the answer only changes when
// trust is granted later, by a test or by the person in System Settings.
class AccessibilityTrust {
  public:
    bool isProcessTrusted() const { return trust_.isAllowed(); }
    bool isProcessTrusted(bool prompt) { return prompt ? trust_.request() : trust_.isAllowed(); }
    int promptCount() const { return trust_.requestCount(); }
    void setTrusted(bool trusted) { trust_.setAllowed(trusted); }
    // The permission itself; the desktop shows its prompt window through it.
    PrivacyPermission& permission() { return trust_; }

    // Messaging timeouts in seconds (0: the default), system-wide and per
    // process; recorded, as nothing here waits for real.
    double messagingTimeout() const { return messagingTimeout_; }
    void setMessagingTimeout(double seconds) { messagingTimeout_ = seconds; }
    double messagingTimeout(pid_t pid) const {
        auto it = processTimeouts_.find(pid);
        return it == processTimeouts_.end() ? messagingTimeout_ : it->second;
    }
    void setMessagingTimeout(pid_t pid, double seconds) { processTimeouts_[pid] = seconds; }

  private:
    PrivacyPermission trust_;
    std::map<pid_t, double> processTimeouts_;
    double messagingTimeout_ = 0;
};

}  // namespace tallowmere::platform
