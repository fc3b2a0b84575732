// One Finder window opened on FOLDER (which shows SHOWN items) in a fresh
// process, as a person's first opening after the program started: its
// threads, the kernel's watch of the folder and the first frame all cold in
// the process. Prints "firstFrameMs <ms> listedMs <ms>" on standard error;
// status 0 once the window showed the folder.
#include <cstdio>
#include <cstdlib>

#include "finder_window_opening.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: finder_window_opening FOLDER SHOWN\n");
        return 2;
    }
    const auto opening = tallowmere::bench::openWindowOn(argv[1], std::strtoull(argv[2], nullptr, 10));
    std::fprintf(stderr, "firstFrameMs %.3f listedMs %.3f\n", 1e3 * opening.firstFrame, 1e3 * opening.listed);
    return opening.shown ? 0 : 1;
}
