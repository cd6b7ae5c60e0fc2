// The viewer's pieces that need no X server: which screen row each window row shows, and
// the key codes that the window's events give the program.
#include <gtest/gtest.h>

#include "paclook_view/view_keyboard.h"
#include "paclook_view/view_window.h"
#include "support/console_text.h"

using namespace fixture;

namespace {

// A picture whose every pixel holds its row number.
sim::Picture numbered_rows(int width, int height) {
    sim::Picture p;
    p.width = width;
    p.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x) p.rgb.push_back((uint8_t)y);
    return p;
}

std::vector<int> rows_shown(const png::RgbImage& image) {
    std::vector<int> rows;
    for (int y = 0; y < image.height; ++y) rows.push_back(image.rgb[(size_t)y * image.width * 3]);
    return rows;
}

SDL_Event key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event text(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8.c_str(), sizeof e.text.text);
    return e;
}

}  // namespace

TEST(ViewerScaling, RowsAreRepeatedAndStretchedToFourByThree) {
    const struct {
        int width, height, scale;
        bool square;
        std::vector<int> rows;
    } cases[] = {
        {8, 6, 1, false, {0, 1, 2, 3, 4, 5}},                    // already 4:3
        {8, 4, 1, false, {0, 0, 1, 2, 2, 3}},                    // 4 rows stretched to 6
        {8, 4, 2, false, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}},  // and doubled
        {8, 4, 2, true, {0, 0, 1, 1, 2, 2, 3, 3}},               // square pixels: doubled only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + " rows at scale " + std::to_string(c.scale));
        png::RgbImage shown = view::scaled(numbered_rows(c.width, c.height), c.scale, c.square);
        EXPECT_EQ(shown.width, c.width * c.scale);
        EXPECT_EQ(rows_shown(shown), c.rows);
    }
    // A 400-line screen: every fifth row twice, so that 400 rows fill 480.
    std::vector<int> rows = rows_shown(view::scaled(numbered_rows(640, 400), 1, false));
    ASSERT_EQ(rows.size(), 480u);
    EXPECT_EQ(std::vector<int>(rows.begin(), rows.begin() + 7),
              (std::vector<int>{0, 0, 1, 2, 3, 4, 5}));
}

TEST(ViewerKeyboard, EventsGiveThePc98KeyCodes) {
    const struct {
        const char* what;
        SDL_Event event;
        std::string codes;
    } cases[] = {
        {"Escape", key(SDLK_ESCAPE), "\x1b"},
        {"Enter", key(SDLK_RETURN), "\r"},
        {"keypad Enter", key(SDLK_KP_ENTER), "\r"},
        {"Tab", key(SDLK_TAB), "\t"},
        {"Backspace", key(SDLK_BACKSPACE), "\b"},
        {"cursor up", key(SDLK_UP), "\x0b"},
        {"cursor down", key(SDLK_DOWN), "\n"},
        {"cursor left", key(SDLK_LEFT), "\b"},
        {"cursor right", key(SDLK_RIGHT), "\x0c"},
        {"Ctrl+A", key(SDLK_a, KMOD_LCTRL), "\x01"},
        {"Ctrl+Z", key(SDLK_z, KMOD_RCTRL), "\x1a"},
        {"a letter's key alone gives its text, not a code", key(SDLK_s), ""},
        {"a function key", key(SDLK_F1), ""},
        {"typed S", text("S"), "S"},
        {"typed space", text(" "), " "},
        {"half-width katakana", text("ｱ"), "\xb1"},
        {"kanji", text("中"), sjis("中")},
        {"a letter Shift-JIS lacks", text("é"), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(view::pc98_keys(c.event), c.codes) << c.what;
}
