#pragma once

#include <unistd.h>

// Closes a descriptor the test opened, on every path.
struct TTestDescriptor {
    explicit TTestDescriptor(int descriptor)
        : fd(descriptor)
    {
    }
    TTestDescriptor(const TTestDescriptor&) = delete;
    TTestDescriptor& operator=(const TTestDescriptor&) = delete;
    ~TTestDescriptor()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    int fd;
};
