#pragma once

// Root passes over file permissions through a few capabilities, so a test that needs a refusal
// (a folder whose entries cannot be removed, a file that cannot be read) would meet none when it
// runs as root, as CI does. These take those capabilities away: from the calling thread for a
// scope, or from a child process for good. For any other user they change nothing.

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>

namespace zxtest {

namespace detail {

inline constexpr int kPermissionOverrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

} // namespace detail

// While it lives, the calling thread is held to file permissions like any user. Capabilities
// belong to a thread, so the others keep theirs; the thread gets its own back at the end.
class FilePermissionsApply
{
public:
    FilePermissionsApply()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3];
        std::memcpy(reduced, m_saved, sizeof(reduced));
        for (const int capability : detail::kPermissionOverrides)
            reduced[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
        m_reduced = syscall(SYS_capset, &m_header, reduced) == 0;
    }

    ~FilePermissionsApply()
    {
        if (m_reduced)
            syscall(SYS_capset, &m_header, m_saved);
    }

    FilePermissionsApply(const FilePermissionsApply &) = delete;
    FilePermissionsApply &operator=(const FilePermissionsApply &) = delete;

private:
    __user_cap_header_struct m_header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[_LINUX_CAPABILITY_U32S_3] = {};
    bool m_reduced = false;
};

// For a child between fork and exec: the program it runs never gets the capabilities, not even
// as root. Takes them out of the bounding set, which only a privileged process can change.
inline void dropFilePermissionOverrides()
{
    for (const int capability : detail::kPermissionOverrides)
        prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
}

} // namespace zxtest
