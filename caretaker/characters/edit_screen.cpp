// The edit screen of the character editor: nine of the fields of the current record in the
// left panel, and for the highlighted field a typed entry, a picker in the right panel or the
// status menu. Every accepted change is written with save_current_record at once.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "caretaker/characters/editor_state.h"
#include "caretaker/journal/journal.h"
#include "caretaker/widgets/changed_elsewhere.h"
#include "caretaker/widgets/footer.h"
#include "kit/console.h"
#include "kit/names.h"
#include "kit/print_at.h"
#include "kit/printed_number.h"
#include "kit/upper_case.h"
#include "records/character_file.h"
#include "records/field.h"

namespace caretaker {

namespace {

using records::Character;

// What Enter does on a field. The last four are pickers: the level picker, the two that move
// a rating's share, and one that stores the chosen index.
enum class Operation { name, number, hit_points, status, level, weapon, armour, index };

// One row of the table below: `operation` picks the branch that prints, journals and edits the
// field. `number` stays null for Name, so no Name branch may go through it.
struct Field {
    Operation operation;
    std::int32_t Character::*number = nullptr;  // every field but Name
    const char* prompt = nullptr;               // number entries
    // Prompts start at column 5: one of 25 characters ends at 29 and leaves 30 free, while "Enter
    // new # Moves in Bank " has 26 and needs 31.
    int input_column = 30;
    NameTable table = NameTable::weapon;  // pickers
};

// In the order of the field labels 1 to 18.
const std::array<Field, 18> fields = {{
    {Operation::name},
    {Operation::number, &Character::experience, "Enter new Experience Pts "},
    {Operation::level, &Character::level},
    {Operation::number, &Character::life_points, "Enter new # Life Points  "},
    {Operation::hit_points, &Character::hit_points, "Enter new # Hit Points  "},
    {Operation::number, &Character::gold, "Enter new Gold on Hand   "},
    {Operation::number, &Character::bank_gold, "Enter new Gold in Bank   "},
    {Operation::weapon, &Character::weapon, nullptr, 30, NameTable::weapon},
    {Operation::armour, &Character::armour, nullptr, 30, NameTable::armour},
    {Operation::index, &Character::attack_spell, nullptr, 30, NameTable::attack_spell},
    {Operation::index, &Character::defense_spell, nullptr, 30, NameTable::defense_spell},
    {Operation::number, &Character::black_onyx, "Enter new # Black Onyx's "},
    {Operation::number, &Character::blue_diamonds, "Enter new # Blue Diamonds", 31},
    {Operation::index, &Character::magic_item, nullptr, 30, NameTable::magic_item},
    {Operation::number, &Character::item_charges, "Enter new # M.I. Charges "},
    {Operation::number, &Character::moves, "Enter new # Player Moves "},
    {Operation::number, &Character::bank_moves, "Enter new # Moves in Bank ", 31},
    {Operation::status, &Character::status},
}};

constexpr int shortest_name = 4, longest_name = 25;
constexpr int number_field_width = 9;

// The record in memory that all operations change in place; a change reaches the file only when
// saved() is called after it.
Character& current() {
    return records::current_record.character;
}

// The value of field f from column 25, in the row colours.
void print_value(const EditorSettings& settings, int f, bool highlighted) {
    const Field& field = fields[static_cast<std::size_t>(f - 1)];
    const Character& c = current();
    switch (field.operation) {
        case Operation::name:
            kit::print_text(" ");
            print_name(settings, records::trim_right(c.name), highlighted);
            break;
        case Operation::number:
        case Operation::hit_points:
        case Operation::level:
            kit::print_text(kit::printed_number(c.*field.number));
            break;
        case Operation::weapon:
        case Operation::armour:
        case Operation::index:
            kit::print_text(" " + shown_name(field.table, c.*field.number));
            break;
        case Operation::status:
            kit::print_text(status_text(c.*field.number));
            break;
    }
}

// The value of field f as a journal line shows it.
std::string journal_value(int f, const Character& c) {
    const Field& field = fields[static_cast<std::size_t>(f - 1)];
    std::string text;
    switch (field.operation) {
        case Operation::name:
            return quoted(c.name);
        case Operation::number:
        case Operation::hit_points:
        case Operation::level:
            text = kit::printed_number(c.*field.number);
            break;
        case Operation::weapon:
        case Operation::armour:
        case Operation::index:
            text = shown_name(field.table, c.*field.number);
            break;
        case Operation::status:
            text = status_text(c.*field.number);
            break;
    }
    // For a blank or empty text find_first_not_of gives npos, which substr would reject with an
    // exception; the minimum turns it into the text's length and so an empty result. " OffLine "
    // comes out as "OffLine".
    return std::string(
        records::trim_right(text.substr(std::min(text.find_first_not_of(' '), text.size()))));
}

// `window` must already be in range, since its fields index the table directly: first 10 puts
// fields 10 to 18 on screen rows 10 to 18, and a higher first would run past the table's end.
void draw_edit_screen(const EditorSettings& settings, const FieldWindow& window) {
    kit::draw_two_panel_frame();
    draw_edit_footer();
    for (int row = 1; row <= window_rows; ++row) {
        const int f = window.first + row - 1;
        const bool highlighted = row == window.row;
        kit::move_to(kit::screen, 9 + row, 3);
        kit::set_list_colours(highlighted);
        kit::print_text("   " + kit::field_label(f));
        blanks_through(23);
        kit::print_text(":");
        print_value(settings, f, highlighted);
        blanks_through(49);
    }
}

// The text typed into an input field of row 21 (the prompt already drawn).
std::string read_field(int column, int width) {
    // The width only sizes the painted field. read_line is not told of it, so callers check the
    // length or value themselves. Painting leaves the cursor behind the field, hence the move
    // back.
    kit::print_at(21, column, 10, 4, std::string(static_cast<std::size_t>(width), ' '));
    kit::move_to(kit::screen, 21, column);
    return kit::read_line();
}

// A number entry, asked again until it is acceptable; nothing when it is left empty.
std::optional<std::int32_t> read_number(const Field& field) {
    for (;;) {
        blank_prompt_area();
        kit::print_at(21, 5, 2, 0, field.prompt);
        const std::string entry = read_field(field.input_column, number_field_width);
        if (entry.empty()) return std::nullopt;
        // An entry such as "abc" counts as 0, which is outside the range, so the loop blanks the
        // rows and asks again; "12.5" is accepted as 12.
        if (const auto value = entry_value(entry)) return value;
    }
}

// How a field's operation ended.
enum class Outcome {
    // Also the result of an entry left empty or a status menu left with "X", so it does not prove
    // that anything was written.
    done,               // back to the edit screen
    left,               // "X" in a picker: back to the list screen
    changed_elsewhere,  // the record could not be written: back to the list screen
};

// The journal's turn of the change being saved, until run_field has journaled it.
std::optional<JournalTurn> save_turn;

// Takes the journal's turn before the write and leaves it open on return, whether or not the
// record was written: run_field still has to append the line under the same lock, and ends the
// turn afterwards.
Outcome saved() {
    save_turn.emplace();
    try {
        return records::save_current_record() ? Outcome::done : Outcome::changed_elsewhere;
    } catch (...) {
        // An exception skips the reset in run_field; without this one the turn would outlive the
        // failed save and keep its lock.
        save_turn.reset();
        throw;
    }
}

Outcome name_entry() {
    std::string name;
    do {
        blank_prompt_area();
        kit::print_at(21, 5, 2, 0, "Enter new Name ");
        kit::set_colours(kit::screen, 5, 0);
        kit::print_text("(4 letters min, <Enter> to abort)");
        // Overprints the "<Enter>" of the hint in capitals and another colour: the hint starts at
        // column 20 and the word 16 characters into it, at 36.
        kit::print_at(21, 36, 15, 0, "<ENTER>");
        name = read_field(54, longest_name);
        if (name.empty()) return Outcome::done;
    } while (name.size() < shortest_name || name.size() > longest_name);
    // Only here, after the length check, does the record change, so an aborted entry leaves it as
    // it was. The text is brought to the record's fixed width; print_value trims the blanks again.
    current().name = records::fixed_text(kit::upper_case(name), Character::name_width);
    return saved();
}

Outcome number_entry(const Field& field) {
    const auto value = read_number(field);
    if (!value) return Outcome::done;
    // Hit Points cannot simply be stored like the other numbers: the bonus has to move with them
    // to keep the level relation.
    if (field.operation == Operation::hit_points) {
        set_hit_points(current(), *value);
    } else {
        current().*field.number = *value;
    }
    return saved();
}

std::string choice_text(const Field& field, int n) {
    if (field.operation == Operation::level) return "     Level " + kit::printed_number(n);
    return table_name(field.table, n);
}

// The picker of the Level or an index field; nothing when it is left with "X".
std::optional<int> pick(const Field& field) {
    // Choices run from 1, so a table's entry 0 is not offered. The highlight also starts at 1,
    // whatever the record holds now.
    const int choices = field.operation == Operation::level ? 9 : last_index(field.table);
    int highlighted = 1;
    for (;;) {
        for (int n = 1; n <= choices; ++n) {
            kit::move_to(kit::screen, 9 + n, 55);
            kit::set_list_colours(n == highlighted);
            kit::print_text(choice_text(field, n));
            blanks_through(78);
        }
        switch (kit::wait_upper_key()) {
            case '8':
                // The highlight wraps at both ends: with nine levels, "8" on 1 goes to 9 and "2"
                // on 9 goes back to 1.
                highlighted = highlighted == 1 ? choices : highlighted - 1;
                break;
            case '2':
                highlighted = highlighted == choices ? 1 : highlighted + 1;
                break;
            case 13:
                return highlighted;
            case 'X':
                return std::nullopt;
            default:
                break;
        }
    }
}

Outcome store_choice(const Field& field, int choice) {
    // Level, weapon and armour go through the rules because ratings depend on them. The item
    // changes must find the old item still in the record to take its share out, so the choice is
    // not stored beforehand. Only the plain index fields reach the default.
    switch (field.operation) {
        case Operation::level:
            set_level(current(), choice);
            break;
        case Operation::weapon:
            change_weapon(current(), choice);
            break;
        case Operation::armour:
            change_armour(current(), choice);
            break;
        default:
            current().*field.number = choice;
            break;
    }
    return saved();
}

Outcome status_menu() {
    for (;;) {
        blank_prompt_area();
        kit::print_at(21, 5, 2, 0, "Change to :  (1) Online   (2) Offline   (3) Inn   (X) Exit");
        kit::print_at(21, 19, 10, 0, "1");
        kit::print_at(21, 32, 10, 0, "2");
        kit::print_at(21, 46, 10, 0, "3");
        kit::print_at(21, 56, 10, 0, "X");
        const kit::Key key = kit::wait_upper_key();
        // Unlike "X" in a picker, this stays on the edit screen.
        if (key == 'X') return Outcome::done;
        if (key == '1' || key == '2' || key == '3') {
            // The stored value is not the key: "2" stores 0 and "3" stores 88.
            current().status = key == '1' ? 1 : key == '2' ? 0 : 88;
            return saved();
        }
    }
}

Outcome field_operation(const Field& field) {
    switch (field.operation) {
        case Operation::name:
            return name_entry();
        case Operation::number:
        case Operation::hit_points:
            return number_entry(field);
        case Operation::status:
            return status_menu();
        case Operation::level:
        case Operation::weapon:
        case Operation::armour:
        case Operation::index:
            // The four picker operations leave the switch and share the code below.
            break;
    }
    const auto choice = pick(field);
    if (!choice) return Outcome::left;
    return store_choice(field, *choice);
}

// Runs the operation of field f; false when it ends on the list screen.
bool run_field(const EditorSettings& settings, int f) {
    const Field& field = fields[static_cast<std::size_t>(f - 1)];
    // Copies, not references: the operation changes the current record in place, and the journal
    // line needs the old name, value and bytes.
    const Character before = current();
    const std::string held = records::current_record.held.bytes;
    const Outcome outcome = field_operation(field);
    // Changed held bytes are the sign of a saved change; an abandoned entry leaves them alone and
    // gets no line. The line starts with the old name, so a renamed character is still found under
    // the name it had.
    if (outcome == Outcome::done && records::current_record.held.bytes != held)
        record_change(settings.file_name, records::current_record.held.number,
                      quoted(before.name) + " " + kit::field_label(f) + ": " +
                          journal_value(f, before) + " -> " + journal_value(f, current()),
                      held, records::current_record.held.bytes);
    // Must follow record_change, which uses the turn, and precede the notice, so that the
    // journal's lock is not held while the sysop reads it. With no turn open it does nothing.
    save_turn.reset();
    if (outcome == Outcome::changed_elsewhere) {
        show_changed_elsewhere();
        blank_prompt_area();
    }
    if (outcome != Outcome::done) return false;
    const bool picker = field.operation == Operation::level ||
                        field.operation == Operation::weapon ||
                        field.operation == Operation::armour || field.operation == Operation::index;
    // Entries and the status menu wrote on row 21; pickers draw in the right panel and leave
    // nothing there.
    if (!picker) blank_prompt_area();
    return true;
}

}  // namespace

void edit_character(const EditorSettings& settings, EditorState& state) {
    // An empty list still takes Enter when the settings allow Add, with no record chosen.
    if (state.chosen == 0) return;
    if (!records::open_record(settings.file_name, state.chosen, state.chosen_bytes))
        return show_changed_elsewhere();
    kit::show_banner();
    // Only the highlight returns to the top; `first` is kept, so the next character opens on the
    // same group of fields.
    state.fields.row = 1;
    // 18 fields give 10 and 17 give 9, so with the Sysop's Bunch the window ends at field 17 and
    // Status is never reached.
    const int last_first = settings.field_count - (window_rows - 1);
    for (;;) {
        keep_fields_in_range(state.fields, last_first);
        draw_edit_screen(settings, state.fields);
        switch (kit::wait_upper_key()) {
            case '8':
                fields_up(state.fields);
                break;
            case '2':
                fields_down(state.fields, last_first);
                break;
            case 13:
                // The field number from the window: first 4 and row 3 give field 6, Gold on Hand.
                // False means the edit screen is over, and the record is closed before returning,
                // as it is for "X".
                if (!run_field(settings, state.fields.first + state.fields.row - 1)) {
                    close_current_record();
                    return;
                }
                break;
            case 'X':
                close_current_record();
                return;
            default:
                break;
        }
    }
}

}  // namespace caretaker
