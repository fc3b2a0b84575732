#pragma once

// The tests run as root, which reads and writes past every mode. While one
// of these lives, the calling thread gives up the two capabilities that let
// it (CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH), so read-only folders and
// unreadable files refuse it as they refuse a person; it takes them back
// when it goes. Only this thread: queues on threads of their own keep them.
// Spawn a program the same way with `asAPerson` in front of its command.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tallowmere::testing {

class WithoutPermissionOverride {
public:
    WithoutPermissionOverride() {
        held_ = ::syscall(SYS_capget, &header_, before_) == 0;
        if (!held_) return;
        __user_cap_data_struct without[2] = {before_[0], before_[1]};
        without[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ::syscall(SYS_capset, &header_, without);
    }
    ~WithoutPermissionOverride() {
        if (held_) ::syscall(SYS_capset, &header_, before_);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

    // What starts a program without those capabilities: nothing for a
    // tester who is not root and never had them.
    static std::vector<std::string> asAPerson() {
        if (::getuid() != 0) return {};
        return {"/usr/bin/setpriv", "--bounding-set", "-dac_override,-dac_read_search", "--"};
    }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct before_[2]{};
    bool held_ = false;
};

}  // namespace tallowmere::testing
