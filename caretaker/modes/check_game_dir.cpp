#include "caretaker/modes/check_game_dir.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
#include "records/record_file.h"
#include "records/text_line.h"

namespace caretaker {

namespace {

// The lines of the check: at most `lines_per_file` about one file, then one line of how many
// more there were; every problem is counted for the summary.
class Report {
  public:
    static constexpr long lines_per_file = 20;

    explicit Report(const std::function<void(const std::string&)>& out) : out_(out) {}
    void operator()(const std::string& file, const std::string& what) {
        line(file, file + ": " + what);
    }
    void line(const std::string& file, const std::string& text) {
        ++problems_;
        if (++of_file_[file].lines <= lines_per_file) out_(text);
    }
    void record(const std::string& file, long n, const std::string& what) {
        (*this)(file, "record " + std::to_string(n) + ": " + what);
    }
    // A file that is there but could not be opened or read: the check is not complete.
    void unreadable(const files::FileError& e) {
        unreadable_ = true;
        line(e.name(), e.what());
    }
    // After the check of one file: the count of the lines held back about it.
    void close_file() {
        for (auto& [file, told] : of_file_) {
            const long more = told.lines - lines_per_file - told.more_told;
            if (more <= 0) continue;
            told.more_told += more;
            out_(file + ": " + std::to_string(more) +
                 (more == 1 ? " more problem" : " more problems"));
        }
    }
    // The summary line when there were problems, and the exit status.
    int finish() {
        if (problems_ == 0) return 0;
        const auto files = static_cast<long>(of_file_.size());
        out_(std::to_string(problems_) + (problems_ == 1 ? " problem in " : " problems in ") +
             std::to_string(files) + (files == 1 ? " file" : " files"));
        return unreadable_ ? 3 : 1;
    }

  private:
    struct Told {
        long lines = 0;      // problems found in the file
        long more_told = 0;  // of those beyond the bound, how many a "more" line counted
    };
    const std::function<void(const std::string&)>& out_;
    std::map<std::string, Told> of_file_;
    long problems_ = 0;
    bool unreadable_ = false;
};

// The file `name` names, opened for reading, or none when there is none.
std::optional<files::File> open_if_there(const std::string& name) {
    return files::File::open_if_there(files::resolve_name(name), O_RDONLY);
}

// The first control code (0 to 31, 127) in `text`, by its ASCII name; nullptr when there is
// none. The door game sends text to callers raw, where any of them acts on the terminal.
const char* control_code_in(std::string_view text) {
    static constexpr const char* names[32] = {
        "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
        "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
        "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32) return names[byte];
        if (byte == 127) return "DEL";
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
    const std::size_t trailing = records::scan_records(
        *file, size, std::numeric_limits<long>::max(), [&](long n, std::string_view bytes) {
            each(file->name(), n, bytes);
            return true;
        });
    if (trailing > 0)
        report(file->name(), std::to_string(trailing) +
                                 (trailing == 1 ? " byte trails" : " bytes trail") +
                                 " the last whole record");
}

// A table number is sound when the table names it, or when it is 0, which the editors show
// as empty.
void check_table_number(Report& report, const std::string& file, long n, const char* what,
                        std::int32_t number, std::string (*name)(int)) {
    if (number != 0 && name(number).empty())
        report.record(file, n,
                      std::string(what) + " " + std::to_string(number) + " is not in its table");
}

void check_character_fields(Report& report, const std::string& file, long n,
                            const records::Character& c) {
    check_text(report, file, n, "the first name", c.first_name);
    check_text(report, file, n, "the name", c.name);
    check_table_number(report, file, n, "the weapon", c.weapon, kit::weapon_name);
    check_table_number(report, file, n, "the armour", c.armour, kit::armour_name);
    check_table_number(report, file, n, "the attack spell", c.attack_spell, kit::attack_spell_name);
    check_table_number(report, file, n, "the defense spell", c.defense_spell,
                       kit::defense_spell_name);
    check_table_number(report, file, n, "the magic item", c.magic_item, kit::magic_item_name);
}

void check_characters(Report& report, const std::string& name) {
    std::unordered_map<std::string, long> first_of_name;
    check_record_file(report, name, records::Character::size,
                      [&](const std::string& file, long n, std::string_view bytes) {
                          const records::Character c = records::Character::decode(bytes);
                          const auto [at, added] = first_of_name.try_emplace(c.name, n);
                          if (!added)
                              report(file, "records " + std::to_string(at->second) + " and " +
                                               std::to_string(n) + ": the same name");
                          check_character_fields(report, file, n, c);
                      });
}

// pl2.dat, the hand-back to the door game: the fields of a character file, without the
// same-name check (records 2 onward are the door game's). A cleared record, blank texts and
// zero numbers, passes them.
void check_hand_back(Report& report) {
    check_record_file(report, "pl2.dat", records::Character::size,
                      [&](const std::string& file, long n, std::string_view bytes) {
                          check_character_fields(report, file, n,
                                                 records::Character::decode(bytes));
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
    check_record_file(report, name, 75, [](const std::string&, long, std::string_view) {});
}

void check_sysop_file(Report& report) {
    const std::optional<float> there = moves_per_day_if_there();
    if (!there) return;  // the door game writes it
    const float moves = *there;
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
// checks go on. A refusal of our own (not a regular file, a link of another user's) is what
// the check found; a failure of the system (no permission, an I/O error) leaves the file
// unchecked.
void guarded(Report& report, const std::function<void()>& check) {
    try {
        check();
    } catch (const files::FileError& e) {
        // ENODATA: a file that holds no number where one must be, which is a finding too.
        if (e.error() != 0 && e.error() != ENODATA)
            report.unreadable(e);
        else
            report.line(e.name(), e.what());
    }
    report.close_file();
}

// The names the programs read or write, in lower case, the scratch files aside.
std::vector<std::string> names_in_use() {
    std::vector<std::string> names = {
        "player.dat", "sysbunch.dat", "pltoigm.dat", "pl2.dat",     "monster.dat", "emonster.dat",
        "rn.dat",     "wall.dat",     "mail.dat",    "igmdata.dat", "dundata.dat", "sysop.dat",
        "fcall.dat",  "realm.dat",    "menu1.ans",   "banner.ans",  "ca.ans"};
    for (int day = 1; day <= 31; ++day) names.push_back(records::day_file_name(day));
    for (int map = 1; map <= records::map_count; ++map)
        names.push_back(records::map_file_name(map));
    return names;
}

// Two spellings of one name: the programs take one of them (files::resolve_name) and never
// see the others, which may hold what the sysop meant to be read.
void check_spellings(Report& report, const std::vector<std::string>& entries) {
    std::map<std::string, std::vector<std::string>> spellings;
    for (const std::string& entry : entries) spellings[files::lower_case(entry)].push_back(entry);
    for (const std::string& name : names_in_use()) {
        const auto found = spellings.find(name);
        if (found == spellings.end() || found->second.size() < 2) continue;
        const std::vector<std::string>& all = found->second;
        // An exact match is read first, else the first spelling in order, as resolve_name does.
        const std::string read =
            std::find(all.begin(), all.end(), name) != all.end() ? name : all.front();
        for (const std::string& other : all)
            if (other != read)
                report(other, "a second spelling of " + name + "; the programs read " + read);
    }
}

// The scratch name `entry` spells, NAME or NAME.PID (the own name of a rewrite where files
// without a name cannot be made), or nothing when it is none; `pid` gets the PID.
std::optional<std::string> scratch_name(const std::string& entry, long& pid) {
    const std::string name = files::lower_case(entry);
    for (const char* scratch : {"temp.dat", "tmail.tmp", "sysop.tmp", "pl2.tmp"}) {
        const std::string_view s = scratch;
        if (name == s) {
            pid = 0;
            return std::string(s);
        }
        if (name.size() > s.size() + 1 && name.starts_with(s) && name[s.size()] == '.' &&
            name.find_first_not_of("0123456789", s.size() + 1) == std::string::npos &&
            name.size() - s.size() - 1 <= 9) {
            pid = std::stol(name.substr(s.size() + 1));
            return std::string(s);
        }
    }
    return std::nullopt;
}

// Whether anyone holds a lock on the open file `fd`: asked, never taken.
bool held(const files::File& file) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(file.fd(), F_OFD_GETLK, &whole) != 0) throw files::FileError(file.name(), errno);
    return whole.l_type != F_UNLCK;
}

// A scratch file is live while its rewrite holds its lock (and a NAME.PID also while its
// process lives); any other is left by a rewrite that was cut short, and the next rewrite
// through that name removes it. What is no file (a link, a FIFO) is no one's and goes too.
void check_scratch_file(Report& report, const std::string& entry, long pid) {
    struct stat st;
    if (fstatat(AT_FDCWD, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return;  // gone meanwhile: its rewrite has ended
        throw files::FileError(entry, errno);
    }
    if (S_ISDIR(st.st_mode)) return report(entry, "is not a regular file");
    if (S_ISREG(st.st_mode)) {
        const int fd =
            open(entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT) return;
            throw files::FileError(entry, errno);
        }
        const files::File file = files::File::adopt(fd, entry, O_RDONLY);
        if (held(file)) return;
        if (pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) return;
    }
    report(entry, "a leftover of an interrupted rewrite");
}

void check_scratch_files(Report& report, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        long pid = 0;
        if (scratch_name(entry, pid))
            guarded(report, [&] { check_scratch_file(report, entry, pid); });
    }
}

std::vector<std::string> spellings_of(const std::string& name,
                                      const std::vector<std::string>& entries) {
    std::vector<std::string> found;
    for (const std::string& entry : entries)
        if (files::lower_case(entry) == name) found.push_back(entry);
    return found;
}

}  // namespace

int check_game_dir(const std::function<void(const std::string&)>& out) {
    Report report(out);
    std::vector<std::string> entries;
    guarded(report, [&] { entries = files::directory_entries(); });
    guarded(report, [&] { check_characters(report, "player.dat"); });
    guarded(report, [&] { check_characters(report, "sysbunch.dat"); });
    guarded(report, [&] { check_hand_back(report); });
    guarded(report, [&] { check_monsters(report, "monster.dat"); });
    guarded(report, [&] { check_monsters(report, "emonster.dat"); });
    guarded(report, [&] { check_mail(report); });
    guarded(report, [&] { check_lines(report, "wall.dat"); });
    guarded(report, [&] { check_lines(report, "rn.dat"); });
    guarded(report, [&] { check_module_list(report, "igmdata.dat"); });
    guarded(report, [&] { check_module_list(report, "dundata.dat"); });
    // Every day file there, whatever the case of its name.
    for (int day = 1; day <= 31; ++day)
        for (const std::string& name : spellings_of(records::day_file_name(day), entries))
            guarded(report, [&] { check_lines(report, name); });
    guarded(report, [&] { check_sysop_file(report); });
    for (const char* screen_file : {"menu1.ans", "banner.ans", "ca.ans"})
        guarded(report, [&] { check_screen_file(report, screen_file); });
    for (int map = 1; map <= records::map_count; ++map)
        guarded(report, [&] { check_map(report, map); });
    guarded(report, [&] {
        for (const long n : records::unreadable_journal_lines())
            report(files::resolve_name(records::journal_name),
                   "line " + std::to_string(n) + " cannot be read");
    });
    guarded(report, [&] { check_spellings(report, entries); });
    check_scratch_files(report, entries);
    return report.finish();
}

}  // namespace caretaker
