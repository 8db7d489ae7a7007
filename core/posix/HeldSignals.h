#pragma once

#include <pthread.h>
#include <signal.h>

// Holds back, once Hold() is called and until this goes, the signals that end a program
// but may wait: the copy of a file's old content then never stays behind because of
// them, only SIGKILL can leave it. One that came meanwhile is delivered at the end.
class THeldSignals {
public:
    THeldSignals() = default;
    THeldSignals(const THeldSignals&) = delete;
    THeldSignals& operator=(const THeldSignals&) = delete;
    ~THeldSignals()
    {
        if (held_) {
            ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
        }
    }

    // Once is enough: a second call would take the held mask for the one to give back.
    void Hold()
    {
        if (held_) {
            return;
        }
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
            sigaddset(&ending, signal);
        }
        held_ = ::pthread_sigmask(SIG_BLOCK, &ending, &before_) == 0;
    }

private:
    sigset_t before_{};
    bool held_ = false;
};
