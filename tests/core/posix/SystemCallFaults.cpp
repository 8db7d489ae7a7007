#include "tests/core/posix/SystemCallFaults.h"

#include <csignal>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Call numbers mean something only for one architecture, so the filters compare this first and let
// calls made under another one run.
constexpr unsigned ThisArchitecture = AUDIT_ARCH_X86_64;

// A filter that answers `action` for the given calls and lets every other call run.
std::vector<sock_filter> FilterFor(std::initializer_list<long> calls, unsigned action)
{
    // Jump operands count the instructions to skip: on a matching architecture, 1 steps over the
    // ALLOW to the load of the call number.
    std::vector<sock_filter> filter{
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ThisArchitecture, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    // A mismatch skips the return and reaches the next comparison, the number still being loaded.
    // Two calls thus give 4 + 2 * 2 + 1 = 9 instructions.
    for (const long call : calls) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    return filter;
}

// Installs the filter; returns the seccomp() result (a listener descriptor with
// SECCOMP_FILTER_FLAG_NEW_LISTENER).
long Install(std::vector<sock_filter>& filter, unsigned flags)
{
    // Without this, a process lacking CAP_SYS_ADMIN may not install a filter.
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
        return -1;
    }
    // Only points into the vector, which must stay alive and unchanged until the system call
    // returns.
    sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, flags, &program);
}

} // namespace

bool FailSystemCalls(std::initializer_list<long> calls, int error)
{
    // The errno travels in the low 16 bits of the filter's answer; the mask keeps it from altering
    // the action above them.
    auto filter = FilterFor(calls, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & 0xFFFFU));
    return Install(filter, 0) == 0;
}

bool FailUnnamedFiles(int error)
{
    // The bit that O_TMPFILE adds to O_DIRECTORY; the flags are the third argument, and
    // their low half comes first on this little-endian machine.
    constexpr unsigned UnnamedFileBit = 020000000;
    // Testing the whole of O_TMPFILE would also catch plain O_DIRECTORY opens, since JSET matches
    // when any of the bits is set.
    std::vector<sock_filter> filter{
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ThisArchitecture, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(SYS_openat), 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
            BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, UnnamedFileBit, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & 0xFFFFU)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    return Install(filter, 0) == 0;
}

namespace {

// Lets a supervisor thread decide each call of `calls`: `decide` returns 0 to let it
// run, or the errno it fails with. False when no filter could be installed.
bool Supervise(std::initializer_list<long> calls, std::function<int(const seccomp_notif&)> decide)
{
    // The supervisor is started before the filter exists, so its own calls are not
    // filtered.
    const auto listener = std::make_shared<std::atomic<int>>(-1);
    std::thread supervisor([listener, decide = std::move(decide)] {
        // A signal sent to the process goes to a thread that does not hold it: never to
        // this one, so that the writer's holding of signals is what the test sees.
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
            sigaddset(&ending, signal);
        }
        ::pthread_sigmask(SIG_BLOCK, &ending, nullptr);
        while (listener->load() < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const int fd = listener->load();
        for (;;) {
            seccomp_notif request{};
            if (::ioctl(fd, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            seccomp_notif_resp response{};
            response.id = request.id;
            response.flags = SECCOMP_USER_NOTIF_FLAG_CONTINUE;
            if (const int error = decide(request)) {
                response.flags = 0;
                response.error = -error;
            }
            ::ioctl(fd, SECCOMP_IOCTL_NOTIF_SEND, &response);
        }
    });
    supervisor.detach();
    auto filter = FilterFor(calls, SECCOMP_RET_USER_NOTIF);
    const long fd = Install(filter, SECCOMP_FILTER_FLAG_NEW_LISTENER);
    if (fd < 0) {
        listener->store(0); // lets the supervisor end on a descriptor that is no listener
        return false;
    }
    listener->store(static_cast<int>(fd));
    return true;
}

} // namespace

bool FailReadsAfterTheFirst(const std::filesystem::path& path, int error)
{
    // Held by pointer so that copies of the decision function share one count.
    auto readsOfThePath = std::make_shared<int>(0);
    return Supervise({SYS_read}, [path, error, readsOfThePath](const seccomp_notif& request) {
        const std::string opened = "/proc/" + std::to_string(request.pid) + "/fd/"
                + std::to_string(request.data.args[0]);
        std::error_code ignored;
        // The link holds the resolved name, so `path` must be spelled exactly so. The count grows
        // only on a match: the first read gives 1 and runs, the second gives 2 and fails.
        return std::filesystem::read_symlink(opened, ignored) == path && ++*readsOfThePath > 1
                ? error
                : 0;
    });
}

bool FailFirstCalls(std::initializer_list<long> calls, int error, int count)
{
    // One count serves all the listed calls together: with `count` 2, the values 0 and 1 fail, and
    // from 2 on they run.
    auto failed = std::make_shared<int>(0);
    return Supervise(calls, [error, count, failed](const seccomp_notif&) {
        return (*failed)++ < count ? error : 0;
    });
}

namespace {

// Whether the call `request` is on the file at `path`: its first argument, a descriptor.
bool IsOn(const seccomp_notif& request, const std::filesystem::path& path)
{
    const std::string opened =
            "/proc/" + std::to_string(request.pid) + "/fd/" + std::to_string(request.data.args[0]);
    std::error_code ignored;
    return std::filesystem::read_symlink(opened, ignored) == path;
}

// Creates `held`, then waits until `go` exists, 20 seconds at most.
void SayHeldAndWait(const std::filesystem::path& held, const std::filesystem::path& go)
{
    ::close(::open(held.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code ignored;
    while (!std::filesystem::exists(go, ignored) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

bool HoldFirstWriteThenFail(const std::filesystem::path& path, const std::filesystem::path& held,
                            const std::filesystem::path& go, int error)
{
    auto writesOfThePath = std::make_shared<int>(0);
    return Supervise({SYS_write, SYS_pwrite64},
                     [path, held, go, error, writesOfThePath](const seccomp_notif& request) {
                         if (!IsOn(request, path) || ++*writesOfThePath > 1) {
                             return 0;
                         }
                         SayHeldAndWait(held, go);
                         return error;
                     });
}

bool HoldFirstRead(const std::filesystem::path& path, const std::filesystem::path& held,
                   const std::filesystem::path& go)
{
    auto readsOfThePath = std::make_shared<int>(0);
    return Supervise({SYS_read, SYS_pread64},
                     [path, held, go, readsOfThePath](const seccomp_notif& request) {
                         if (IsOn(request, path) && ++*readsOfThePath == 1) {
                             SayHeldAndWait(held, go);
                         }
                         return 0;
                     });
}
