// Quillomere: roll a polygon through thirteen screens and read its story.
#include "files/places.h"
#include "shell/frame_loop.h"
#include "shell/platform.h"
#include "shell/volume.h"

#include <cstdio>
#include <cstring>

using namespace quill;

static const char usage_text[] = "usage: quillomere [--help | --version]\n"
                                 "Roll a polygon through thirteen screens and read its story.\n"
                                 "Arrows roll, Up/Space/Z/X/C/V jump, +/- set the music volume,\n"
                                 "F11 toggles full screen, Escape quits.\n";

int main(int argc, char **argv)
{
    // Words that are not options are left alone, as the console's menu and
    // old launchers may pass them.
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage_text, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("quillomere " QUILLOMERE_VERSION);
            return 0;
        }
        if (argv[i][0] == '-') {
            std::fprintf(stderr, "quillomere: unknown option '%s'\n%s", argv[i], usage_text);
            return 2;
        }
    }

    settings_path = locate_files();
    if (!start_up()) return 1;
    while (!timing.shutdown) {
        run_pass();
        pace_frame();
    }
    shut_down();
    hand_off_to_menu();
    return 0;
}
