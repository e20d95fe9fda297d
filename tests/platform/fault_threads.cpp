// Preloaded into Quillbox by the end-to-end tests: on SIGUSR2, several
// threads of its own fault at the same moment, as a crash in a pool of
// workers would.
#include <csignal>
#include <pthread.h>

namespace {

constexpr int kFaultingThreads = 8;
pthread_barrier_t g_together;

void* FaultWhenReleased(void*)
{
    pthread_barrier_wait(&g_together);
    *static_cast<volatile int*>(nullptr) = 1;
    return nullptr;
}

void* ReleaseOnSignal(void*)
{
    sigset_t wanted;
    sigemptyset(&wanted);
    sigaddset(&wanted, SIGUSR2);
    int signal = 0;
    while (sigwait(&wanted, &signal) != 0) {}
    pthread_barrier_wait(&g_together);
    return nullptr;
}

// Runs before main: every thread, Quillbox's own too, inherits SIGUSR2
// blocked, so only the waiting thread takes it.
__attribute__((constructor)) void StartFaultingThreads()
{
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    pthread_barrier_init(&g_together, nullptr, kFaultingThreads + 1);
    pthread_t thread;
    for (int i = 0; i < kFaultingThreads; ++i) {
        if (pthread_create(&thread, nullptr, &FaultWhenReleased, nullptr) == 0)
            pthread_detach(thread);
    }
    if (pthread_create(&thread, nullptr, &ReleaseOnSignal, nullptr) == 0)
        pthread_detach(thread);
}

} // namespace
