#pragma once

// Within its scope the calling thread opens files as their owner would: running as root, it
// gives up the override that reads and searches whatever the modes say, so a file of mode 000
// refuses it as it refuses an ordinary owner. Run as anyone else, it changes nothing.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

class OwnerAccessOnly {
public:
    OwnerAccessOnly()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_changed = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~OwnerAccessOnly()
    {
        if (m_changed)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    OwnerAccessOnly(const OwnerAccessOnly&) = delete;
    OwnerAccessOnly& operator=(const OwnerAccessOnly&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_changed = false;
};

} // namespace testsupport
