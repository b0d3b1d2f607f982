// PLACEHOLDER: replaced by the real box table.
#include "world/box_table.h"
#include "world/player.h"
namespace quill {
Box::Box(float x, float y, float w, float h) : x(x), y(y), w(w), h(h) {}
Box *boxes[max_boxes];
int box_count = 0;
void add_box(float x, float y, float w, float h) { if (box_count < max_boxes) boxes[box_count++] = new Box(x, y, w, h); }
void remove_box(int index) { delete boxes[index]; for (int i = index; i + 1 < box_count; i++) boxes[i] = boxes[i + 1]; box_count--; }
void load_boxes(SDL_Surface *) { while (box_count) remove_box(0); }
void load_level() { load_boxes(nullptr); }
} // namespace quill
