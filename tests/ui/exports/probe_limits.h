#pragma once

#include <csignal>

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

// The limits a save probe runs under: files may grow to `sizeLimit` bytes at most (none when
// 0), as on a full disk, and a superuser's rights are dropped to `user` first (none when
// negative). False when they could not be set.
inline bool limitThisProcess(long long sizeLimit, long long user) {
    if (sizeLimit > 0) {
        // the write then fails with EFBIG instead of ending the process
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{rlim_t(sizeLimit), rlim_t(sizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &size) != 0)
            return false;
    }
    return user < 0 ||
           (setgroups(0, nullptr) == 0 && setgid(gid_t(user)) == 0 && setuid(uid_t(user)) == 0);
}
