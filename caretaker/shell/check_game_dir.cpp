/*
 * Looks through the data files of the current game directory and passes one line of text to the
 * caller's function for each problem found. check_game_dir runs one check per file, each inside
 * guarded, so a file that fails to read becomes a reported line and the later checks still run.
 * The files made of fixed-size records share check_record_file, which cuts them into records and
 * hands each to a callback that decodes or scans it. One Report is shared by all the checks and
 * counts what they find; that count is the result.
 */
#include "caretaker/shell/check_game_dir.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "caretaker/shell/setup_rules.h"
#include "caretaker/shell/sysop_variables.h"
#include "files/file.h"
#include "files/file_names.h"
#include "kit/console.h"
#include "kit/names.h"
#include "records/character.h"
#include "records/journal.h"
#include "records/mail.h"
#include "records/map.h"
#include "records/monster.h"
#include "records/text_line.h"

namespace caretaker {

namespace {

// Each form of report ends in line(), so the count and the lines handed out stay in step. A new
// kind of report should go through line() too, or the total would miss it.
class Report {
  public:
    explicit Report(const std::function<void(const std::string&)>& out) : out_(out) {}
    void operator()(const std::string& file, const std::string& what) { line(file + ": " + what); }
    void line(const std::string& text) {
        ++problems_;
        out_(text);
    }
    // With file "mail.dat", n 4 and what "To holds the control code ESC", the line reads
    // "mail.dat: record 4: To holds the control code ESC".
    void record(const std::string& file, long n, const std::string& what) {
        (*this)(file, "record " + std::to_string(n) + ": " + what);
    }
    long problems() const { return problems_; }

  private:
    // A reference, not a copy: the function must outlive the Report. Passing a lambda straight to
    // the constructor would bind this to a temporary that is gone after that statement.
    const std::function<void(const std::string&)>& out_;
    long problems_ = 0;
};

// The file `name` names, opened for reading, or none when there is none.
std::optional<files::File> open_if_there(const std::string& name) {
    return files::File::open_if_there(files::resolve_name(name), O_RDONLY);
}

// The first control code that must never reach a screen from a data file (ESC, NUL, DEL)
// in `text`, by name; nullptr when there is none.
const char* control_code_in(std::string_view text) {
    // Stops at the first match, so a field with several control codes gives one report, not one
    // for each.
    for (char c : text) {
        if (c == 27) return "ESC";
        if (c == 0) return "NUL";
        if (c == 127) return "DEL";
    }
    return nullptr;
}

void check_text(Report& report, const std::string& file, long n, const std::string& field,
                std::string_view text) {
    if (const char* code = control_code_in(text))
        report.record(file, n, field + " holds the control code " + code);
}

using RecordCheck = std::function<void(const std::string& file, long n, std::string_view bytes)>;

// Reads the record file `name` in large blocks, passes each whole record to `each`, and
// reports a partial record at its end. A missing file is no problem.
void check_record_file(Report& report, const std::string& name, std::size_t size,
                       const RecordCheck& each) {
    std::optional<files::File> file = open_if_there(name);
    if (!file) return;
    // A block holds a whole number of records, so no record straddles two reads. For size 75,
    // 1048576 / 75 gives 13981 records, a block of 1048575 bytes. The lower bound of 1 keeps the
    // block from being empty if a record were larger than 1 MiB; size itself must not be 0.
    const std::size_t per_block = std::max<std::size_t>(1, (1 << 20) / size);
    std::string block(per_block * size, '\0');
    long n = 0;
    std::int64_t offset = 0;
    for (;;) {
        const std::size_t got = file->read_at(offset, block.data(), block.size());
        // Integer division drops a partial record: 160 bytes at size 75 give 150 whole bytes, and
        // the other 10 are reported as trailing.
        const std::size_t whole = got / size * size;
        // Record numbers start at 1 and run on from block to block, because n lives outside the
        // read loop. The view given to the callback points into the block, which the next read
        // overwrites, so a callback must not keep it.
        for (std::size_t at = 0; at < whole; at += size)
            each(file->name(), ++n, std::string_view(block).substr(at, size));
        offset += static_cast<std::int64_t>(whole);
        // A short read is taken as the end of the file. When the file ends exactly on a block
        // boundary, one more read gets 0 bytes and ends the loop with nothing to report.
        if (got < block.size()) {
            if (got > whole)
                report(file->name(), std::to_string(got - whole) +
                                         (got - whole == 1 ? " byte trails" : " bytes trail") +
                                         " the last whole record");
            break;
        }
    }
}

// A table number is sound when the table names it, or when it is 0, which the editors show
// as empty.
void check_table_number(Report& report, const std::string& file, long n, const char* what,
                        std::int32_t number, std::string (*name)(int)) {
    // 0 is let through before the table is asked; for any other number an empty name means the
    // table does not have it.
    if (number != 0 && name(number).empty())
        report.record(file, n,
                      std::string(what) + " " + std::to_string(number) + " is not in its table");
}

// The map of names lasts for one call, so duplicates are looked for within a file, not between
// player.dat and sysbunch.dat.
void check_characters(Report& report, const std::string& name) {
    std::unordered_map<std::string, long> first_of_name;
    check_record_file(
        report, name, records::Character::size,
        [&](const std::string& file, long n, std::string_view bytes) {
            const records::Character c = records::Character::decode(bytes);
            // try_emplace leaves an existing entry alone, so later duplicates are paired with the
            // first holder: the same name in records 2, 5 and 9 gives "records 2 and 5" and
            // "records 2 and 9".
            const auto [at, added] = first_of_name.try_emplace(c.name, n);
            if (!added)
                report(file, "records " + std::to_string(at->second) + " and " + std::to_string(n) +
                                 ": the same name");
            check_text(report, file, n, "the first name", c.first_name);
            check_text(report, file, n, "the name", c.name);
            check_table_number(report, file, n, "the weapon", c.weapon, kit::weapon_name);
            check_table_number(report, file, n, "the armour", c.armour, kit::armour_name);
            check_table_number(report, file, n, "the attack spell", c.attack_spell,
                               kit::attack_spell_name);
            check_table_number(report, file, n, "the defense spell", c.defense_spell,
                               kit::defense_spell_name);
            check_table_number(report, file, n, "the magic item", c.magic_item,
                               kit::magic_item_name);
        });
}

void check_monsters(Report& report, const std::string& name) {
    check_record_file(report, name, records::Monster::size,
                      [&](const std::string& file, long n, std::string_view bytes) {
                          const records::Monster m = records::Monster::decode(bytes);
                          check_text(report, file, n, "the name", m.name);
                          check_text(report, file, n, "attack text 1", m.attack_text_1);
                          check_text(report, file, n, "attack text 2", m.attack_text_2);
                          check_text(report, file, n, "attack text 3", m.attack_text_3);
                          check_text(report, file, n, "the kill text", m.kill_text);
                          check_text(report, file, n, "the died text", m.died_text);
                      });
}

void check_lines(Report& report, const std::string& name) {
    check_record_file(report, name, records::TextLine::size,
                      [&](const std::string& file, long n, std::string_view bytes) {
                          // The record is scanned undecoded, so a control code at any of its bytes
                          // counts, padding included.
                          check_text(report, file, n, "the line", bytes);
                      });
}

void check_mail(Report& report) {
    check_record_file(report, "mail.dat", records::Mail::size,
                      [&](const std::string& file, long n, std::string_view bytes) {
                          const records::Mail m = records::Mail::decode(bytes);
                          check_text(report, file, n, "To", m.to);
                          check_text(report, file, n, "From", m.from);
                          for (std::size_t i = 0; i < m.lines.size(); ++i)
                              check_text(report, file, n, "line " + std::to_string(i + 1),
                                         m.lines[i]);
                      });
}

// The module lists hold descriptions that the door game shows; only their length is checked.
void check_module_list(Report& report, const std::string& name) {
    // The callback does nothing on purpose: check_record_file itself still reports bytes left over
    // after the last whole 75-byte record.
    check_record_file(report, name, 75, [](const std::string&, long, std::string_view) {});
}

void check_sysop_file(Report& report) {
    if (!open_if_there("sysop.dat")) return;  // the door game writes it
    const float moves = read_moves_per_day();
    // Written as a negated range so that NaN, which fails both comparisons, is reported as well.
    if (!(moves >= 10 && moves <= 99)) {
        std::string shown = printed_moves(moves);
        shown = shown.substr(1, shown.size() - 2);
        report(files::resolve_name("sysop.dat"),
               "the moves per day, " + shown + ", are not from 10 to 99");
    }
}

// A screen file: there, a regular file, and no larger than the programs read.
void check_screen_file(Report& report, const std::string& name) {
    std::optional<files::File> file = open_if_there(name);
    // Unlike the record files, a screen file that is absent is a problem; so is an absent map.
    if (!file) return report(name, "missing");
    if (file->size() > static_cast<std::int64_t>(kit::largest_screen_file))
        report(file->name(), "larger than " + std::to_string(kit::largest_screen_file) + " bytes");
}

// A map, read as morvakia reads it, and then its rooms.
void check_map(Report& report, int map) {
    if (!open_if_there(records::map_file_name(map)))
        return report(records::map_file_name(map), "missing");
    const std::string shown = files::resolve_name(records::map_file_name(map));
    for (const std::string& fault : records::map_faults(records::read_map(map)))
        report(shown, fault);
}

// Runs the check of one file; a file it cannot read is a problem of its own, and the other
// checks go on.
void guarded(Report& report, const std::function<void()>& check) {
    // Catches FileError alone; any other exception leaves check_game_dir and ends the run.
    // Problems reported before the failure stay reported and counted.
    try {
        check();
    } catch (const files::FileError& e) {
        report.line(e.what());
    }
}

}  // namespace

long check_game_dir(const std::function<void(const std::string&)>& out) {
    Report report(out);
    // guarded runs its function before it returns, so capturing by reference is sound here and in
    // the loops below, where the loop variable is captured too. The order of these calls is the
    // order of the report.
    guarded(report, [&] { check_characters(report, "player.dat"); });
    guarded(report, [&] { check_characters(report, "sysbunch.dat"); });
    guarded(report, [&] { check_monsters(report, "monster.dat"); });
    guarded(report, [&] { check_monsters(report, "emonster.dat"); });
    guarded(report, [&] { check_mail(report); });
    guarded(report, [&] { check_lines(report, "wall.dat"); });
    guarded(report, [&] { check_lines(report, "rn.dat"); });
    guarded(report, [&] { check_module_list(report, "igmdata.dat"); });
    guarded(report, [&] { check_module_list(report, "dundata.dat"); });
    // Every day file there, whatever the case of its name.
    for (int day = 1; day <= 31; ++day)
        for (const std::string& name : files::all_spellings(records::day_file_name(day)))
            guarded(report, [&] { check_lines(report, name); });
    guarded(report, [&] { check_sysop_file(report); });
    for (const char* screen_file : {"menu1.ans", "banner.ans", "ca.ans"})
        guarded(report, [&] { check_screen_file(report, screen_file); });
    for (int map = 1; map <= records::map_count; ++map)
        guarded(report, [&] { check_map(report, map); });
    // One guard covers the whole journal: a FileError while it is read gives a single line, while
    // unreadable lines are reported one by one.
    guarded(report, [&] {
        for (const long n : records::unreadable_journal_lines())
            report(files::resolve_name(records::journal_name),
                   "line " + std::to_string(n) + " cannot be read");
    });
    // Files that could not be read are in this count too, since guarded reports them through the
    // same Report; 0 means no line was handed out.
    return report.problems();
}

}  // namespace caretaker
