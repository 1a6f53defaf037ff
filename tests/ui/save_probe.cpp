// Saves a picture under limits the test cannot set on itself, in a process of its own:
//   save_probe PATH SIZE_LIMIT USER_ID SIDE
// SIZE_LIMIT (bytes, 0 for none) makes every file larger than that fail to be written, as a
// full disk does; USER_ID (-1 for none) drops a superuser's rights to that user first, so that
// a folder's permissions hold for it. SIDE is the side of the picture (noisyImage). Prints the
// reason of a failure; exit status 0 when saved, 1 when not, 2 when the limits could not be set.
#include "tests/ui/save_image.h"
#include "ui/image_save.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

int main(int argc, char* argv[]) {
    if (argc != 5)
        return 2;
    const long long limit = std::atoll(argv[2]);
    const long long user = std::atoll(argv[3]);
    if (limit > 0) {
        // the write then fails with EFBIG instead of ending the process
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit size{rlim_t(limit), rlim_t(limit)};
        if (setrlimit(RLIMIT_FSIZE, &size) != 0)
            return 2;
    }
    if (user >= 0 &&
        (setgroups(0, nullptr) != 0 || setgid(gid_t(user)) != 0 || setuid(uid_t(user)) != 0))
        return 2;
    const QImage image = noisyImage(std::atoi(argv[4]));
    const QString error = saveImageFile(image, QString::fromLocal8Bit(argv[1]));
    std::fputs(error.toUtf8().constData(), stdout);
    // Ends here, without the exit handlers: a leak checker's, run as a user the process was
    // not started as, cannot read the process's own files and would fail the probe.
    std::fflush(stdout);
    std::_Exit(error.isEmpty() ? 0 : 1);
}
