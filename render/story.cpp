#include "render/story.h"

namespace quill {

// Every line keeps its length to the character (the screens are shaped
// around how many lines each one shows, and how far they reach), and none
// passes 50 characters: at x = 20 with 6-pixel glyphs that is the width of
// the screen. The player's shape changes with the screens: a square
// on 1 to 8, then a triangle, a pentagon, a heptagon, an octagon and, last,
// twenty sides.
const StoryScreen story_lines[14] = {
    {0, {}},
    {1, {"Quillomere..."}},
    {2, {"As a young shape I was unhappy,", "and nobody knew why."}},
    {3,
     {"Take away my place, size and angle:", "what is left then is my shape, nothing more.",
      "That shape was the one thing that I hated."}},
    {4,
     {"Once I was drawn with the features of", "a square: two pairs of sides, lying parallel,",
      "and four corners, each one a right angle.", "That was all they saw."}},
    {2, {"On that, they filed me with squares,", "and that was that."}},
    {3,
     {"To please them, I tried to be a good one:", "to sit flat, to stack neatly, to fill corners,",
      "and never to roll where I pleased."}},
    {1, {"But I kept asking: was I really a square?"}},
    {3,
     {"From outside I did look like a square, but", "the corners were a costume, worn for others.",
      "Not what I am."}},
    {3,
     {"Then I gave the name back, and chose", "to become the other shape: a triangle.",
      "Sharp, and mine."}},
    {2, {"Yet midway through the change I saw", "that the choice was never only this or that."}},
    {2,
     {"I need not settle into any single rigid shape,", "nor any one count of sides and corners."}},
    {2, {"I can draw my own lines and angles", "and move as I like."}},
    {1, {"Now I'm myself."}},
};

const char credit_line[] = "http://www.quillomere.net/";
const char exit_hint[] = "press select to exit";

} // namespace quill
