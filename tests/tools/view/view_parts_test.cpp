// The viewer's pieces that need no X server: which screen pixel each window pixel shows and
// at what scale, the overview's thumbnails and grid, the key codes that the window's events
// give the program and the viewer's own keys, the font of the help, and the screens kept.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fixture/console_text.h"
#include "paclook_view/view_font.h"
#include "paclook_view/view_history.h"
#include "paclook_view/view_keyboard.h"
#include "paclook_view/view_keys.h"
#include "paclook_view/view_overview.h"
#include "paclook_view/view_window.h"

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

SDL_Event wheel(Sint32 y) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.x = y == 0;
    return e;
}

SDL_Event click(Uint8 button) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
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

// The 400-line screen keeps the monitor's 4:3 in a thumbnail: each row the nearest screen row.
TEST(ViewerOverview, AThumbnailIsTheScreenAtFourByThree) {
    png::RgbImage thumb = view::thumbnail(numbered_rows(640, 400));
    ASSERT_EQ(thumb.width, 160);
    std::vector<int> rows = rows_shown(thumb);
    ASSERT_EQ(rows.size(), 120u);
    EXPECT_EQ(std::vector<int>(rows.begin(), rows.begin() + 4), (std::vector<int>{0, 3, 6, 10}));
    EXPECT_EQ(rows.back(), 396 - 256);  // the row numbers are bytes
}

// Thumbnails of 160 x 120 with 8 pixels before and between them: three to a row in 640
// pixels, three rows in 480, scrolled so that the framed one is on the last row.
TEST(ViewerOverview, AClickFindsTheThumbnailUnderIt) {
    const struct {
        const char* what;
        size_t framed;
        int x, y;
        size_t count;
        int expected;
    } cases[] = {
        {"the first", 0, 8, 8, 5, 0},
        {"the first's last pixel", 0, 167, 127, 5, 0},
        {"the margin before it", 0, 7, 8, 5, -1},
        {"the gap after it", 0, 170, 20, 5, -1},
        {"the second", 0, 176, 8, 5, 1},
        {"the second row", 0, 8, 136, 5, 3},
        {"where no screen is", 0, 344, 136, 5, -1},
        {"right of the last column", 0, 520, 8, 9, -1},
        {"rows scrolled to the framed one", 12, 8, 8, 20, 6},
        {"the framed one, on the last row", 12, 8, 264, 20, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view::Grid grid = view::grid_for(640, 480, c.framed);
        EXPECT_EQ(grid.columns, 3);
        EXPECT_EQ(view::thumbnail_at(grid, c.x, c.y, c.count), c.expected);
    }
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

TEST(ViewerScaling, ThePictureIsCentredOrCutToItsMiddle) {
    // Columns shown by a window 8 wide of a picture 4 wide (each pixel its column number).
    sim::Picture p;
    p.width = 4;
    p.height = 3;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) p.rgb.insert(p.rgb.end(), 3, (uint8_t)(10 + x));
    const struct {
        int scale, width;
        std::vector<int> columns;  // 0: black
    } cases[] = {
        {1, 8, {0, 0, 10, 11, 12, 13, 0, 0}},
        {2, 8, {10, 10, 11, 11, 12, 12, 13, 13}},
        {3, 8, {10, 11, 11, 11, 12, 12, 12, 13}},  // 12 columns cut to their middle 8
        {2, 5, {10, 11, 11, 12, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + ", " + std::to_string(c.width) + " wide");
        png::RgbImage shown = view::framed(p, c.scale, true, c.width, 3 * c.scale);
        std::vector<int> columns;
        size_t middle_row = (size_t)shown.height / 2 * shown.width;
        for (int x = 0; x < shown.width; ++x) columns.push_back(shown.rgb[(middle_row + x) * 3]);
        EXPECT_EQ(columns, c.columns);
    }
    // Rows above and below a picture lower than the window stay black.
    png::RgbImage tall = view::framed(p, 1, true, 4, 5);
    EXPECT_EQ(tall.rgb[0], 0);
    EXPECT_EQ(tall.rgb[(size_t)4 * 4 * 3], 0);
    EXPECT_EQ(tall.rgb[(size_t)1 * 4 * 3], 10);
}

TEST(ViewerScaling, TheFittingScaleIsWholeFromOneToEight) {
    sim::Picture screen = numbered_rows(640, 400);
    const struct {
        bool square;
        int width, height, scale;
    } cases[] = {
        {false, 1400, 1100, 2},                            // 480 lines at 4:3
        {true, 1400, 1100, 2},                             // 400 square lines: 2 across decides
        {true, 1920, 1200, 3},      {false, 600, 400, 1},  // less than one: one, cut to the middle
        {false, 100000, 100000, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(view::fitting_scale(screen, c.square, c.width, c.height), c.scale)
            << c.width << "x" << c.height << (c.square ? " square" : "");
}

TEST(ViewerKeys, EachKeyHasItsActionAndTheRestReachPaclook) {
    using view::Action;
    const struct {
        const char* what;
        SDL_Event event;
        Action during_run, after_run;
    } cases[] = {
        {"Left", key(SDLK_LEFT), Action::back, Action::back},
        {"PageUp", key(SDLK_PAGEUP), Action::back, Action::back},
        {"Backspace", key(SDLK_BACKSPACE), Action::back, Action::back},
        {"Right", key(SDLK_RIGHT), Action::forward, Action::forward},
        {"PageDown", key(SDLK_PAGEDOWN), Action::forward, Action::forward},
        {"+", text("+"), Action::zoom_in, Action::zoom_in},
        {"-", text("-"), Action::zoom_out, Action::zoom_out},
        {"0", text("0"), Action::fit_desktop, Action::fit_desktop},
        {"f", text("f"), Action::full_screen, Action::full_screen},
        {"F", text("F"), Action::full_screen, Action::full_screen},
        {"F11", key(SDLK_F11), Action::full_screen, Action::full_screen},
        {"F1", key(SDLK_F1), Action::help, Action::help},
        {"?", text("?"), Action::help, Action::help},
        {"Home", key(SDLK_HOME), Action::first, Action::first},
        {"t", text("t"), Action::overview, Action::overview},
        {"T", text("T"), Action::overview, Action::overview},
        {"End", key(SDLK_END), Action::last, Action::last},
        {"=", text("="), Action::zoom_in, Action::zoom_in},
        {"z", text("z"), Action::fit_image, Action::fit_image},
        {"wheel up", wheel(1), Action::back, Action::back},
        {"wheel down", wheel(-1), Action::forward, Action::forward},
        {"a sideways wheel", wheel(0), Action::paclook, Action::paclook},
        {"click", click(SDL_BUTTON_LEFT), Action::forward, Action::forward},
        {"right click", click(SDL_BUTTON_RIGHT), Action::back, Action::back},
        {"middle click", click(SDL_BUTTON_MIDDLE), Action::paclook, Action::paclook},
        {"ESC", key(SDLK_ESCAPE), Action::close, Action::close},
        {"q", text("q"), Action::close, Action::close},
        {"Q", text("Q"), Action::close, Action::close},
        {"s", text("s"), Action::paclook, Action::paclook},
        {"space", text(" "), Action::paclook, Action::paclook},
        {"cursor up", key(SDLK_UP), Action::paclook, Action::paclook},
        {"two signs at once, from an input method", text("+-"), Action::paclook, Action::paclook},
        {"the key press that types f", key(SDLK_f), Action::paclook, Action::paclook},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(view::action_of(c.event, false), c.during_run) << c.what;
        EXPECT_EQ(view::action_of(c.event, true), c.after_run) << c.what;
    }
}

TEST(ViewerKeys, TheDocumentationHoldsTheKeyTable) {
    std::ifstream file(std::string(PACLOOK_SOURCE_DIR) + "/docs/paclook-view.md");
    std::string docs((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(docs.find(view::key_table_markdown()), std::string::npos)
        << "docs/paclook-view.md should hold:\n"
        << view::key_table_markdown();
}

TEST(ViewerFont, EveryPrintableCharacterHasAGlyphAndOthersShowAQuestionMark) {
    for (char c = '!'; c <= '~'; ++c) {
        const uint8_t* rows = view::glyph(c);
        EXPECT_TRUE(std::any_of(rows, rows + view::glyph_height, [](uint8_t r) { return r; })) << c;
    }
    EXPECT_EQ(view::glyph('\x7f'), view::glyph('?'));
    EXPECT_EQ(view::glyph('\n'), view::glyph('?'));
    // Text running off the image is cut there.
    png::RgbImage image{7, 5, std::vector<uint8_t>(7 * 5 * 3, 0)};
    const uint8_t white[3] = {255, 255, 255};
    view::draw_text(image, -3, -2, "W", 2, white);
    EXPECT_GT(std::count(image.rgb.begin(), image.rgb.end(), 255), 0);
}

namespace {

sim::Picture flat(int width, int height, uint8_t level) {
    sim::Picture p;
    p.width = width;
    p.height = height;
    p.rgb.assign((size_t)width * height * 3, level);
    return p;
}

sim::Picture noise(int width, int height, uint32_t seed) {
    sim::Picture p = flat(width, height, 0);
    for (uint8_t& b : p.rgb) b = (uint8_t)((seed = seed * 1103515245 + 12345) >> 16);
    return p;
}

}  // namespace

TEST(ViewerHistory, ScreensComeBackAsTheyWereAndTheOldestGoFirst) {
    for (view::Packing packing : {view::Packing::raw, view::Packing::png}) {
        SCOPED_TRACE(packing == view::Packing::raw ? "raw" : "PNG");
        // Room for two raw screens of 64 x 48 and their records, not three.
        size_t raw = 64 * 48 * 3;
        view::History history(2 * raw + 1024, packing);
        std::vector<sim::Picture> kept;
        for (int n = 0; n < 5; ++n) {
            kept.push_back(noise(64, 48, (uint32_t)n));
            history.keep(kept.back(), {"GAME.PAC", n + 1, 7});
        }
        EXPECT_EQ(history.end(), 5u);
        EXPECT_EQ(history.first(), 3u);
        EXPECT_LE(history.bytes(), 2 * raw + 1024);
        for (uint64_t n = history.first(); n < history.end(); ++n) {
            EXPECT_EQ(history.picture(n).rgb, kept[n].rgb) << n;
            EXPECT_EQ(history.tag(n).image, (int)n + 1);
        }
        EXPECT_EQ(history.packed_count(), 0u) << "noise does not pack smaller";
    }
    // A flat screen packs to a small fraction, and many more are kept in the same room.
    view::History history(4 * 640 * 480 * 3, view::Packing::png);
    for (int n = 0; n < 100; ++n) history.keep(flat(640, 480, (uint8_t)n), {"GAME.PAC", n + 1, 0});
    EXPECT_EQ(history.first(), 0u);
    EXPECT_EQ(history.packed_count(), 100u);
    EXPECT_EQ(history.picture(42).rgb, flat(640, 480, 42).rgb);
}
