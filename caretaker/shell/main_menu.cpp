/*
 * Runs the menu loop: it draws the items, moves the highlight or calls the chosen item's function,
 * and shows the menu afresh when that function returns. Three tables drive it: the drawn rows, the
 * items with their places and functions, and the neighbours of each item. They are tied together
 * only by letters and screen positions, so adding or moving an item means changing all three.
 */
#include "caretaker/shell/main_menu.h"

#include <array>
#include <cstring>
#include <string>

#include "caretaker/characters/character_editor.h"
#include "caretaker/messages/line_editor.h"
#include "caretaker/messages/mail_editor.h"
#include "caretaker/monsters/encountered_editor.h"
#include "caretaker/monsters/ruling_editor.h"
#include "caretaker/shell/module_setup.h"
#include "caretaker/shell/quit.h"
#include "caretaker/shell/sysop_variables.h"
#include "kit/console.h"
#include "kit/print_at.h"

namespace caretaker {

namespace {

// row and col give the screen position of the opening bracket, and text must match what the drawn
// row has there, because it is printed over it.
struct MenuItem {
    char letter;
    int row;
    int col;
    const char* text;  // colour-coded, bracketed hot letter first
    void (*run)();     // nullptr for Quit, which the menu handles itself
};

// "║" in CP437.
#define BAR "\xBA"

// Screen rows 11 to 17 in order, each from column 1. Colour codes take up no column: "[V]" follows
// two blanks, the bar and another blank, so it starts at column 5, as its entry in items says. A
// change of spacing here must be carried over to items.
constexpr std::array<const char*, 7> rows = {
    "~4  " BAR
    " [^0V~4]~2ariables Setup        ~4[^0P~4]~2layer Editor         "
    "~4[^0M~4]~2ail editor/maint     ~4" BAR,
    "~4  " BAR
    " [^0I~4]~2gm Setup              ~4[^0S~4]~2ysop's Bunch Editor  "
    "~4[^0N~4]~2ews editor/maint     ~4" BAR,
    "~4  " BAR
    "  ^0 ~4 ~2                      "
    "~4[^0R~4]~2uling Monster Editor ~4[^0W~4]~2all editor/maint     ~4" BAR,
    "~4  " BAR
    " [^0D~4]~2ungeon Setup          ~4[^0E~4]~2nc. Monsters Editor  "
    "~4 ^0 ~4 ~2                     ~4" BAR,
    "~4  " BAR
    "  ^0 ~4 ~2                      ~4[^0T~4]~2own Events Editor    "
    "~4 ^0 ~4 ~2                     ~4" BAR,
    "~4  " BAR
    "  ^0 ~4 ~2                      ~4 ^0 ~4 ~2                     "
    "~4 ^0 ~4 ~2                     ~4" BAR,
    "~4  " BAR
    "  ^0 ~4 ~2                        ~4[^0Q~4]~2uit Program       "
    "~4 ^0 ~4 ~2                      ~4" BAR,
};

#undef BAR

// Order is free, but letters must be unique, since find_item returns the first match.
constexpr std::array<MenuItem, 12> items = {{
    {'V', 11, 5, "~4[^0V~4]~2ariables Setup       ", sysop_variables},
    {'I', 12, 5, "~4[^0I~4]~2gm Setup             ", igm_setup},
    {'D', 14, 5, "~4[^0D~4]~2ungeon Setup        ", dungeon_setup},
    {'P', 11, 30, "~4[^0P~4]~2layer Editor        ", player_editor},
    {'S', 12, 30, "~4[^0S~4]~2ysop's Bunch Editor ", sysop_bunch_editor},
    {'R', 13, 30, "~4[^0R~4]~2uling Monster Editor", ruling_monster_editor},
    {'E', 14, 30, "~4[^0E~4]~2nc. Monsters Editor ", encountered_monsters_editor},
    {'T', 15, 30, "~4[^0T~4]~2own Events Editor   ", messages::town_events_editor},
    {'Q', 17, 32, "~4[^0Q~4]~2uit Program ", nullptr},
    {'M', 11, 54, "~4[^0M~4]~2ail editor/maint    ", messages::mail_editor},
    {'N', 12, 54, "~4[^0N~4]~2ews editor/maint    ", messages::news_editor},
    {'W', 13, 54, "~4[^0W~4]~2all editor/maint    ", messages::wall_editor},
}};

// For each item: the items reached by "8", "2", "4" and "6". Columns wrap up and down;
// rows wrap left and right over the columns that have an item in that row.
struct Moves {
    char from, up, down, left, right;
};
// Every letter named here needs an entry in items, because main_menu uses the item found for a
// move without a null check. From "D" on row 14, "2" wraps up to "V", and both "4" and "6" reach
// "E", the only other item in that row. "T" and "Q" are alone in their rows and lead to themselves
// sideways.
constexpr std::array<Moves, 12> moves = {{
    {'P', 'Q', 'S', 'V', 'M'},
    {'S', 'P', 'R', 'I', 'N'},
    {'R', 'S', 'E', 'W', 'W'},
    {'E', 'R', 'T', 'D', 'D'},
    {'T', 'E', 'Q', 'T', 'T'},
    {'Q', 'T', 'P', 'Q', 'Q'},
    {'V', 'D', 'I', 'M', 'P'},
    {'I', 'V', 'D', 'N', 'S'},
    {'D', 'I', 'V', 'E', 'E'},
    {'M', 'W', 'N', 'P', 'V'},
    {'N', 'M', 'W', 'S', 'I'},
    {'W', 'N', 'M', 'R', 'R'},
}};

// A null result is how main_menu recognises a key that selects nothing.
const MenuItem* find_item(char letter) {
    for (const MenuItem& item : items)
        if (item.letter == letter) return &item;
    return nullptr;
}

void draw_menu(const MenuItem& current) {
    using namespace kit;
    move_to(screen, 11, 1);
    for (const char* row : rows) {
        print_coloured(row);
        new_line(screen);
    }
    // ORVANE_VERSION must be a string literal, as it is joined to its neighbours at compile time.
    print_at(24, 34, 10, 1, " Ver. " ORVANE_VERSION " ");
    set_colours(screen, 2, 0);
    // The highlight goes on last, over the plain text that the rows have just put there.
    move_to(screen, current.row, current.col);
    print_highlighted(current.text);
    set_colours(screen, 2, 0);
}

}  // namespace

// An unknown item or any other key gives back `from`, so the highlight stays where it is.
char menu_move(char from, char key) {
    for (const Moves& m : moves) {
        if (m.from != from) continue;
        switch (key) {
            case '8':
                return m.up;
            case '2':
                return m.down;
            case '4':
                return m.left;
            case '6':
                return m.right;
            default:
                return from;
        }
    }
    return from;
}

void main_menu() {
    using namespace kit;
    // Lives outside the loop, so the highlight is on the same item after a visit to an editor.
    // Choosing by hot letter does not move it.
    const MenuItem* current = find_item('P');
    show_screen_file("menu1.ans");
    for (;;) {
        draw_menu(*current);
        const char key = static_cast<char>(wait_upper_key());
        if (key == '8' || key == '2' || key == '4' || key == '6') {
            // The old item is printed plain while current still holds its position.
            move_to(screen, current->row, current->col);
            print_coloured(current->text);
            current = find_item(menu_move(current->letter, key));
            continue;
        }
        // 13 is Enter, which stands for the highlighted item's own letter.
        const MenuItem* chosen = find_item(key == 13 ? current->letter : key);
        if (!chosen) continue;
        if (chosen->letter == 'Q') {
            // When Quit is refused, control falls through to the redraw below, as after any other
            // item.
            if (quit_program()) return;
        } else {
            chosen->run();
        }
        // Items such as the module setup leave typed text in last_key and their own screen on
        // display, so both are reset before the next drawing.
        last_key.clear();
        show_screen_file("menu1.ans");
    }
}

}  // namespace caretaker
