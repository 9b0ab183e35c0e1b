// Tests run as root in CI, and root writes into read-only folders. This takes the override away
// from the test process for as long as the guard lives (Linux capabilities; elsewhere a no-op).
#pragma once

#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

class WithoutFileOverride {
  public:
    WithoutFileOverride() {
#ifdef __linux__
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (syscall(SYS_capget, &header_, saved_) == 0) {
            __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
            reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            active_ = syscall(SYS_capset, &header_, reduced) == 0;
        }
#endif
    }
    ~WithoutFileOverride() {
#ifdef __linux__
        if (active_) {
            syscall(SYS_capset, &header_, saved_);
        }
#endif
    }
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

  private:
#ifdef __linux__
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
#endif
    bool active_ = false;
};
