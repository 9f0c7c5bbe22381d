#include "morvakia/hand_off.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <vector>

#include "files/file.h"
#include "files/file_names.h"
#include "files/printable.h"
#include "records/character_file.h"
#include "records/field.h"
#include "records/record_file.h"
#include "records/rewrite.h"
#include "records/text_file.h"

namespace morvakia {

// A quoted item keeps its commas and blanks; an unquoted one ends at the first comma and is
// trimmed. The text is cut at the line end before the quote is looked at, so a missing closing
// quote takes the rest of that line and no more. For example, "Ann, Lee",5 gives Ann, Lee, while
// Ann ,5 gives Ann.
std::string first_item(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    text.remove_prefix(i);
    const std::size_t line_end = text.find_first_of("\r\n");
    if (line_end != std::string_view::npos) text = text.substr(0, line_end);
    if (!text.empty() && text[0] == '"') {
        text.remove_prefix(1);
        return std::string(text.substr(0, text.find('"')));
    }
    return std::string(records::trim_right(text.substr(0, text.find(','))));
}

namespace {

// The most of a hand-off name a message quotes: the line may be as long as the file.
constexpr std::size_t longest_quoted_name = 80;

std::string quoted_name(const std::string& name) {
    if (name.size() <= longest_quoted_name) return "the name \"" + files::printable(name) + "\"";
    return "the name beginning \"" + files::printable(name.substr(0, longest_quoted_name)) + "\"";
}

}  // namespace

HandOff read_hand_off(std::string_view bytes) {
    HandOff hand_off;
    hand_off.name = first_item(bytes);
    if (hand_off.name.empty())
        hand_off.refusal = "pltoigm.dat names no player; nothing was handed back";
    else if (hand_off.name.size() > records::Character::name_width)
        hand_off.refusal = "pltoigm.dat: " + quoted_name(hand_off.name) + " is longer than " +
                           std::to_string(records::Character::name_width) +
                           " characters; nothing was handed back";
    return hand_off;
}

HandOff take_hand_off() {
    const std::string name = files::resolve_name("pltoigm.dat");
    const std::string text = records::read_text_file(name);
    // Deleted only after a successful read and before the name is judged, so a refused name does
    // not stay behind for the next run.
    if (unlink(name.c_str()) != 0) throw files::FileError(name, errno);
    return read_hand_off(text);
}

std::optional<records::Character> find_player(const std::string& name) {
    using records::Character;
    if (name.empty() || name.size() > Character::name_width) return std::nullopt;
    records::RecordFile file("player.dat", Character::size, records::Access::read_only);
    // The whole blank-padded field equals the padded name exactly when the Name without its
    // trailing blanks equals the name.
    const long n =
        file.find(Character::name_offset, records::fixed_text(name, Character::name_width));
    if (n == 0) return std::nullopt;
    return records::read_record(file, n);
}

namespace {

// Writes `bytes` as record 1 of the return file spelt `name`.
void write_first_record(const std::string& name, const std::string& bytes) {
    try {
        records::replace_first_record(name, "pl2.tmp", bytes);
    } catch (const records::OwnerNotKept&) {
        // One write of the whole record, flushed by the write: the file stays its owner's, and
        // the door game of that node can still take it back.
        records::RecordFile file(name, records::Character::size);
        file.write(1, bytes);
        file.close();
    }
}

// Does `act` for every spelling of pl2.dat in the game directory (a door game may look for
// any of them), or for pl2.dat when there is none and `when_none` is set. Each is tried; the
// first failure is thrown on afterwards.
template <typename Act>
void for_every_return_file(bool when_none, Act act) {
    std::vector<std::string> names = files::all_spellings("pl2.dat");
    if (names.empty() && when_none) names.push_back("pl2.dat");
    std::exception_ptr failure;
    for (const std::string& name : names) {
        try {
            act(name, names.size());
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

// Removes the return file `name` when it holds at most one record. False when it holds more,
// or when the directory refuses the removal (a sticky directory and a file of another user):
// record 1 must then be cleared instead. Anything but a regular file is left as it is.
bool remove_small_return_file(const std::string& name) {
    struct stat status;
    if (stat(name.c_str(), &status) != 0) {
        if (errno == ENOENT) return true;
        throw files::FileError(name, errno);
    }
    if (!S_ISREG(status.st_mode)) throw files::NotRegularFile(name);
    if (status.st_size >= 2 * static_cast<off_t>(records::Character::size)) return false;
    if (unlink(name.c_str()) == 0 || errno == ENOENT) return true;
    if (errno == EPERM || errno == EACCES) return false;
    throw files::FileError(name, errno);
}

}  // namespace

void write_back(const records::Character& working) {
    records::Character back = working;
    back.status = 0;
    const std::string bytes = back.encode();
    for_every_return_file(
        true, [&](const std::string& name, std::size_t) { write_first_record(name, bytes); });
}

void clear_return_file() {
    const std::string blank = records::Character{}.encode();
    for_every_return_file(false, [&](const std::string& name, std::size_t spellings) {
        // Of several spellings none is removed: each keeps its records 2 onward for its reader.
        if (spellings > 1 || !remove_small_return_file(name)) write_first_record(name, blank);
    });
}

}  // namespace morvakia
