#include <pthread.h>

#include "base/stop_signals.h"

void stop_signals_hold(StopSignalsSaved& saved) {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stop, &saved.mask);
}

void stop_signals_release(const StopSignalsSaved& saved) { pthread_sigmask(SIG_SETMASK, &saved.mask, nullptr); }

bool stop_signals_pending() {
    sigset_t waiting;
    if (sigpending(&waiting) != 0) return false;
    return sigismember(&waiting, SIGINT) == 1 || sigismember(&waiting, SIGTERM) == 1 || sigismember(&waiting, SIGHUP) == 1;
}
