#include "render/backdrop.h"

#include "render/font.h"
#include "render/story.h"
#include "render/surface.h"
#include "world/world.h"

namespace quill {

Backdrop backdrop;

static constexpr int first_story_row = 35;
static constexpr int story_line_gap = 10;
static constexpr int story_left = 20;

void reset_backdrop()
{
    SDL_FreeSurface(backdrop.surface);
    backdrop = Backdrop{};
}

static void draw_story(SDL_Surface *target)
{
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
    draw_story(target);
}

static bool painted_for_now()
{
    const SDL_PixelFormat *f = screen->format;
    return backdrop.surface && backdrop.level == world.level && backdrop.font == font_image &&
           backdrop.bits == f->BitsPerPixel && backdrop.red == f->Rmask &&
           backdrop.green == f->Gmask && backdrop.blue == f->Bmask && backdrop.alpha == f->Amask;
}

// A surface of the screen's format and size, its pixels plain values to
// copy: no colour key, no blending.
static SDL_Surface *make_like_screen()
{
    const SDL_PixelFormat *f = screen->format;
    SDL_Surface *made =
        SDL_CreateRGBSurface(SDL_SWSURFACE, screen_width, screen_height, f->BitsPerPixel, f->Rmask,
                             f->Gmask, f->Bmask, f->Amask);
    if (made) SDL_SetAlpha(made, 0, SDL_ALPHA_OPAQUE);
    return made;
}

void show_backdrop()
{
    if (!painted_for_now()) {
        reset_backdrop();
        backdrop.surface = make_like_screen();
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
    SDL_Rect at = {0, 0, 0, 0};
    SDL_UpperBlit(backdrop.surface, nullptr, screen, &at);
}

} // namespace quill
