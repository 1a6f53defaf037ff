// Saves a picture under limits the test cannot set on itself, in a process of its own:
//   save_probe PATH SIZE_LIMIT USER_ID SIDE
// SIZE_LIMIT (bytes, 0 for none) makes every file larger than that fail to be written, as a
// full disk does; USER_ID (-1 for none) drops a superuser's rights to that user first, so that
// a folder's permissions hold for it. SIDE is the side of the picture (noisyImage). Prints the
// reason of a failure; exit status 0 when saved, 1 when not, 2 when the limits could not be set.
#include "tests/ui/exports/probe_limits.h"
#include "tests/ui/exports/save_image.h"
#include "ui/exports/image_save.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc != 5)
        return 2;
    const long long limit = std::atoll(argv[2]);
    const long long user = std::atoll(argv[3]);
    if (!limitThisProcess(limit, user))
        return 2;
    const QImage image = noisyImage(std::atoi(argv[4]));
    const QString error = saveImageFile(image, QString::fromLocal8Bit(argv[1]));
    std::fputs(error.toUtf8().constData(), stdout);
    std::fflush(stdout);
    // Without the exit handlers: a leak checker run at exit cannot read a process whose user
    // was changed, and would end it with a failure of its own.
    std::_Exit(error.isEmpty() ? 0 : 1);
}
