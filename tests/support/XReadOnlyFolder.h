#pragma once
// A folder that the test's own thread cannot write into for the scope's lifetime, also when the
// tests run as root: the folder loses its write bits and the thread drops the capabilities that
// pass over file permissions from its effective set (the permitted set keeps them, so they come
// back at the end of the scope). Capabilities are per thread: only this thread's writes fail.

#include <juce_core/juce_core.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class XReadOnlyFolder
{
public:
    explicit XReadOnlyFolder(const juce::File& folder) : dir(folder)
    {
        dir.setReadOnly(true, false);
        if (syscall(SYS_capget, &header, saved) == 0)
        {
            __user_cap_data_struct reduced[2] = { saved[0], saved[1] };
            reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
            dropped = syscall(SYS_capset, &header, reduced) == 0;
        }
    }
    ~XReadOnlyFolder()
    {
        if (dropped)
            syscall(SYS_capset, &header, saved);
        dir.setReadOnly(false, false);
    }

private:
    juce::File dir;
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
    bool dropped = false;
};
