#pragma once

#include <functional>

namespace tallowmere::platform {

// One of the permissions a person gives a program under Privacy & Security
// (Accessibility, Screen Recording): whether it is allowed now, and the
// system's prompt. A request while not allowed shows the prompt only the
// first time, as the system does: once the person has been asked, the
// program is listed in System Settings and later requests only answer.
// The person's switch there changes it, and it holds while the program runs.
class PrivacyPermission {
  public:
    bool isAllowed() const { return allowed_; }
    void setAllowed(bool allowed) { allowed_ = allowed; }

    // Answers the permission as it is (the person decides later). While not
    // allowed the request is counted, and prompts when the person has never
    // been asked.
    bool request() {
        if (allowed_) return true;
        ++requestCount_;
        if (!asked_) {
            asked_ = true;
            if (onPrompt) onPrompt();
        }
        return false;
    }
    // Requests made while not allowed.
    int requestCount() const { return requestCount_; }
    bool wasAsked() const { return asked_; }

    // Shows the prompt; the desktop installs the system's prompt window.
    std::function<void()> onPrompt;

  private:
    bool allowed_ = false;
    bool asked_ = false;
    int requestCount_ = 0;
};

}  // namespace tallowmere::platform
