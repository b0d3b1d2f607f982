/*
 * Keeps one painted copy of a screen's unchanging picture and copies it into every frame.
 * show_backdrop asks painted_for_now whether the level, font, screen format or box rectangles
 * changed. That check also records the current rectangles in backdrop. On any change, the surface
 * is made again and repainted with paint_backdrop, then copied to screen. cover_with_boxes later
 * reuses the recorded rectangles, so it depends on show_backdrop having run earlier in the frame.
 */
#include "render/backdrop.h"

#include "render/convert.h"
#include "render/font.h"
#include "render/story.h"
#include "render/surface.h"
#include "world/world.h"

#include <algorithm>

namespace quill {

// One backdrop for the whole program, shared by show_backdrop, painted_for_now and
// cover_with_boxes.
Backdrop backdrop;

// Story line k is drawn at x 20, y 35 + 10k.
static constexpr int first_story_row = 35;
static constexpr int story_line_gap = 10;
static constexpr int story_left = 20;

void reset_backdrop()
{
    SDL_FreeSurface(backdrop.surface);
    // Resetting to the defaults leaves the surface null, which makes painted_for_now report false.
    backdrop = Backdrop{};
}

// A value past a field's range is held at that range's end rather than
// wrapped, so a stray box can never reappear somewhere on the screen.
SDL_Rect box_rect(const Box &box)
{
    // For example, an x of 40000.7 becomes 32767 and a width of -5 becomes 0.
    SDL_Rect r;
    r.x = static_cast<Sint16>(truncate_clamped(box.x, -32768, 32767));
    r.y = static_cast<Sint16>(truncate_clamped(box.y, -32768, 32767));
    r.w = static_cast<Uint16>(truncate_clamped(box.w, 0, 65535));
    r.h = static_cast<Uint16>(truncate_clamped(box.h, 0, 65535));
    return r;
}

static void draw_story(SDL_Surface *target)
{
    // Levels outside first_level..last_level have no story page to index.
    if (world.level < first_level || world.level > last_level) return;
    const StoryScreen &page = story_lines[world.level];
    int y = first_story_row;
    for (int k = 0; k < page.line_count; k++) {
        draw_text_on(target, story_left, y, page.lines[k], align_left);
        y += story_line_gap;
    }
}

void paint_backdrop(SDL_Surface *target)
{
    SDL_Rect whole = {0, 0, screen_width, screen_height};
    SDL_FillRect(target, &whole, SDL_MapRGB(target->format, 255, 255, 255));
    draw_text_on(target, 5, 5, credit_line, align_left);
    draw_text_on(target, 5, 15, exit_hint, align_left);
    // The boxes come after the text and the story, so they cover both.
    draw_story(target);
    for (int i = 0; i < world.box_count; i++) {
        SDL_Rect r = box_rect(*world.boxes[i]);
        SDL_FillRect(target, &r, 0);
    }
}

static bool same_rect(const SDL_Rect &a, const SDL_Rect &b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Whether the backdrop was painted for what the frame shows now. The boxes'
// rectangles are compared one by one, and kept as they are now.
static bool painted_for_now()
{
    // Every rectangle is stored even after a mismatch, so backdrop.boxes always holds this frame's
    // boxes for cover_with_boxes.
    bool same = backdrop.box_count == world.box_count;
    for (int i = 0; i < world.box_count; i++) {
        const SDL_Rect r = box_rect(*world.boxes[i]);
        if (!same_rect(r, backdrop.boxes[i])) {
            backdrop.boxes[i] = r;
            same = false;
        }
    }
    backdrop.box_count = world.box_count;
    const SDL_PixelFormat *f = screen->format;
    return same && backdrop.surface && backdrop.level == world.level &&
           backdrop.font == font_image && backdrop.bits == f->BitsPerPixel &&
           backdrop.red == f->Rmask && backdrop.green == f->Gmask && backdrop.blue == f->Bmask &&
           backdrop.alpha == f->Amask;
}

// A surface of the screen's format and size, its pixels plain values to
// copy: no colour key, no blending.
static SDL_Surface *make_like_screen()
{
    const SDL_PixelFormat *f = screen->format;
    SDL_Surface *made =
        SDL_CreateRGBSurface(SDL_SWSURFACE, screen_width, screen_height, f->BitsPerPixel, f->Rmask,
                             f->Gmask, f->Bmask, f->Amask);
    // Turning off per-surface alpha makes the later blit copy raw pixel values rather than blend
    // them.
    if (made) SDL_SetAlpha(made, 0, SDL_ALPHA_OPAQUE);
    return made;
}

void show_backdrop()
{
    if (!painted_for_now()) {
        SDL_FreeSurface(backdrop.surface);
        backdrop.surface = make_like_screen();
        // Nothing is recorded on this path, so the surface stays null and the next frame tries to
        // make it again.
        if (!backdrop.surface) {
            paint_backdrop(screen);
            return;
        }
        const SDL_PixelFormat *f = screen->format;
        backdrop.level = world.level;
        backdrop.font = font_image;
        backdrop.bits = f->BitsPerPixel;
        backdrop.red = f->Rmask;
        backdrop.green = f->Gmask;
        backdrop.blue = f->Bmask;
        backdrop.alpha = f->Amask;
        paint_backdrop(backdrop.surface);
    }
    // A local rectangle is used because the blit may write the clipped result back into it.
    SDL_Rect at = {0, 0, 0, 0};
    SDL_UpperBlit(backdrop.surface, nullptr, screen, &at);
}

void cover_with_boxes(const Extent &drawn)
{
    // Only the screen can have been drawn on.
    const int left = std::max(drawn.left, 0), top = std::max(drawn.top, 0);
    const int right = std::min(drawn.right, screen_width - 1);
    const int bottom = std::min(drawn.bottom, screen_height - 1);
    // An extent lying wholly off the screen leaves nothing to cover.
    if (right < left || bottom < top) return;
    for (int i = 0; i < backdrop.box_count; i++) {
        const SDL_Rect &box = backdrop.boxes[i];
        // Each box is intersected with the clipped extent. A box at x 10 with width 20 spans
        // 10..29; against an extent from 25 to 100, only x 25..29 is filled, a width of 5.
        const int x0 = std::max<int>(box.x, left), y0 = std::max<int>(box.y, top);
        const int x1 = std::min(box.x + box.w - 1, right);
        const int y1 = std::min(box.y + box.h - 1, bottom);
        if (x1 < x0 || y1 < y0) continue;
        SDL_Rect part = {static_cast<Sint16>(x0), static_cast<Sint16>(y0),
                         static_cast<Uint16>(x1 - x0 + 1), static_cast<Uint16>(y1 - y0 + 1)};
        SDL_FillRect(screen, &part, 0);
    }
}

} // namespace quill
