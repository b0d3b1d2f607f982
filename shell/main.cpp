// Quillomere: roll a polygon through thirteen screens and read its story.
#include "shell/frame_loop.h"
#include "shell/platform.h"

using namespace quill;

int main(int, char **)
{
    if (!start_up()) return 1;
    while (!shutdown) {
        run_pass();
        pace_frame();
    }
    shut_down();
    hand_off_to_menu();
    return 0;
}
