#pragma once
// Runs a write with the file size limit at 1 KiB: a write beyond it fails,
// for root as for anyone, where file permissions would not stop root.
#include <csignal>
#include <sys/resource.h>

template <class Write>
void withSmallFileLimit(Write write)
{
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    write();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
}
