/*
 * Changes one field of a monster in memory and turns fields into screen and journal text. Fields
 * are numbered 1 to 9, and the two tables supply each one's label and member pointer, so the same
 * code serves several fields. The level picker and the value window loop over drawing nine rows
 * and reading a key, while a text is read as one line. The returned Change tells the caller
 * whether to write the record, stay on the edit screen or leave it.
 */
#include "caretaker/monsters/field_changers.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "caretaker/journal/journal.h"
#include "caretaker/monsters/monster_list.h"
#include "caretaker/monsters/window_rules.h"
#include "kit/console.h"
#include "kit/print_at.h"
#include "kit/printed_number.h"
#include "records/field.h"

namespace caretaker::monsters {

namespace {

using records::Monster;

// The right panel: nine rows from row 10, each from column 58 through column 79.
constexpr int panel_row = 10;
constexpr int panel_col = 58;
constexpr std::size_t panel_width = 22;

struct NumberField {
    const char* label;
    std::int32_t Monster::*member;
    const ValueScale* scale;  // none for Level, which has the level picker
    const char* unit;         // after each value of the value window
};

// The order is the field number: field f is row f - 1, so HitPts, field 2, is row 1. Level's row
// serves only for its label and member, since its null scale must not reach pick_value.
constexpr NumberField number_fields[] = {
    {"Level  :", &Monster::level, nullptr, nullptr},
    {"HitPts :", &Monster::hit_points, &hit_points_scale, " Hit Points"},
    {"StrRate:", &Monster::strength_rate, &rate_scale, " Str Rate Pts"},
    {"DefRate:", &Monster::defense_rate, &rate_scale, " Def Rate Pts"},
};

// A typed text: its prompt, and the sample drawn from row 21, column 4, which holds the
// input field at input_col.
struct TextField {
    const char* label;
    std::string Monster::*member;
    const char* prompt;
    const char* sample;
    // Counts from the sample's start at column 4: the kill text begins after two characters, at
    // column 6, and the died text after 31, at column 35.
    int input_col;
};

constexpr const char* attack_sample =
    " The creature                                          and does X damage! ";

constexpr TextField text_fields[] = {
    {"Att1TxT: ", &Monster::attack_text_1, "Enter new Attack #1 Text.   ", attack_sample, 18},
    {"Att2TxT: ", &Monster::attack_text_2, "Enter new Attack #2 Text.   ", attack_sample, 18},
    {"Att3TxT: ", &Monster::attack_text_3, "Enter new Attack #3 Text.   ", attack_sample, 18},
    {"KillTxT: ", &Monster::kill_text, "Enter new Kill Text        ",
     " '                                        ' says the monster. ", 6},
    {"DiedTxT: ", &Monster::died_text, "Enter new Died Text        ",
     " You hear from his dying body '                                        '. ", 35},
};

// The text padded with blanks to the panel's width.
std::string panel_line(std::string text) {
    // Filling all 22 columns covers what the row showed before and carries the highlight across
    // the panel; a longer text is not cut.
    if (text.size() < panel_width) text.resize(panel_width, ' ');
    return text;
}

// Level picker: Levels 8 to 16, always opening on 8.
Change pick_level(Monster& monster) {
    int choice = 1;
    for (;;) {
        // Wrapping comes before drawing and Enter, so choice is 1 to 9 by then: moving down from
        // Level 16 makes it 10, which becomes 1, Level 8.
        choice = wrap_nine(choice);
        for (int j = 1; j <= 9; ++j)
            print_list_line(panel_row + j - 1, panel_col, j == choice,
                            panel_line("     Level " + kit::printed_number(j + 7)));
        switch (kit::wait_upper_key()) {
            case '8':
                --choice;
                break;
            case '2':
                ++choice;
                break;
            case 13:
                monster.level = choice + 7;
                return Change::made;
            case 'X':
                return Change::back_to_list;
        }
    }
}

// Value window: nine values on a scale; Enter stores the chosen one, X leaves the field as it was.
Change pick_value(const NumberField& field, Monster& monster) {
    const ValueScale& scale = *field.scale;
    ValueWindow window = open_value_window(scale, monster.*field.member);
    for (;;) {
        // A key may have left the choice at 0 or 10, so it is settled before any row is drawn or
        // stored. With HitPts starting at 100, a choice of 10 becomes row 9 and the window starts
        // at 150.
        settle_value_window(window, scale);
        for (int row = 1; row <= 9; ++row)
            print_list_line(
                panel_row + row - 1, panel_col, row == window.choice,
                panel_line(" " + value_in_form(value_on_row(window, scale, row), scale.width) +
                           field.unit));
        switch (kit::wait_upper_key()) {
            case '8':
                --window.choice;
                break;
            case '2':
                ++window.choice;
                break;
            case 13:
                // The narrowing loses nothing, because a settled window holds only values from the
                // scale's lowest up to 10,000. Row 3 of a HitPts window starting at 150 stores
                // 250.
                monster.*field.member =
                    static_cast<std::int32_t>(value_on_row(window, scale, window.choice));
                return Change::made;
            case 'X':
                return Change::none;
        }
    }
}

// Typed text: the prompt and the sample below the frame; an empty line changes nothing.
Change type_text(const TextField& field, Monster& monster) {
    kit::blank_rows(20, 24, kit::screen_cols, 2, 0);
    kit::print_at(20, 5, 2, 0, field.prompt);
    kit::set_colours(kit::screen, 9, 0);
    kit::print_text("(It will read like this...)");
    kit::new_line(kit::screen);
    kit::print_at(21, 4, 10, 4, field.sample);
    kit::move_to(kit::screen, 21, field.input_col);
    kit::set_colours(kit::screen, 15, 4);
    const std::string text = kit::read_line();
    // Enter alone keeps the old text, so it cannot be used to clear a field.
    if (text.empty()) return Change::none;
    monster.*field.member = records::fixed_text(text, Monster::text_width);
    return Change::made;
}

}  // namespace

// Field 1 goes to the level picker, 2 to 4 to the value window and 5 to 9 to text rows 0 to 4. The
// number is not checked here, so the caller must keep it within 1 to 9.
Change change_field(int f, Monster& monster) {
    if (f == 1) return pick_level(monster);
    if (f <= 4) return pick_value(number_fields[f - 1], monster);
    return type_text(text_fields[f - 5], monster);
}

std::string field_change(int f, const Monster& before, const Monster& after) {
    if (f >= 5) {
        const TextField& field = text_fields[f - 5];
        return label_text(field.label) + ": " + quoted(before.*field.member) + " -> " +
               quoted(after.*field.member);
    }
    const NumberField& field = number_fields[f - 1];
    auto value = [&](const Monster& m) {
        const std::string v = kit::printed_number(m.*field.member);
        // Trims the blanks around the number: " 40 " has its first digit at 1 and its last at 2,
        // giving two characters. The min keeps substr within range if there are only blanks.
        const std::size_t first = std::min(v.find_first_not_of(' '), v.size());
        return v.substr(first, v.find_last_not_of(' ') + 1 - first);
    };
    return label_text(field.label) + ": " + value(before) + " -> " + value(after);
}

std::string field_line(int f, const Monster& monster) {
    if (f >= 5) {
        const TextField& field = text_fields[f - 5];
        return field.label + records::fixed_text(monster.*field.member, Monster::text_width);
    }
    const NumberField& field = number_fields[f - 1];
    // From column 4: blanks up to column 51, then one more.
    std::string line = field.label + kit::printed_number(monster.*field.member);
    if (line.size() < 48) line.resize(48, ' ');
    return line + " ";
}

}  // namespace caretaker::monsters
