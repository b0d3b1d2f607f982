// The words on each screen: the story of the player's own shape.
#pragma once

namespace quill {

constexpr int max_story_lines = 4;

struct StoryScreen {
    int line_count;
    const char *lines[max_story_lines];
};

// Indexed by screen number 1..13; entry 0 is unused.
extern const StoryScreen story_lines[14];
extern const char credit_line[];
extern const char exit_hint[];

} // namespace quill
