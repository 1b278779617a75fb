// carvello_pack: writes a finished installer from the built carvello and a
// folder tree.
#include "tools/Packer.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr,
                     "usage: %s INSTALLER SOURCE-FOLDER TITLE INSTALL-DIR RUN-COMMAND "
                     "OUTPUT\n"
                     "  RUN-COMMAND may be empty (\"\") for no offer to run.\n",
                     argv[0]);
        return 2;
    }
    try {
        carvello_pack::PackInstaller(argv[1], argv[2], {argv[3], argv[4], argv[5]}, argv[6]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
