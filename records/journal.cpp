#include "records/journal.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cctype>

#include "files/file.h"
#include "files/file_names.h"
#include "files/printable.h"
#include "files/testing/seams.h"

namespace records {

namespace {

constexpr std::string_view alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string bytes_token(const std::optional<std::string>& bytes) {
    return bytes ? base64(*bytes) : "-";
}

// A token of the undo part: "-" is none; false when it is not base64.
bool read_bytes_token(std::string_view token, std::optional<std::string>& bytes) {
    if (token == "-") {
        bytes.reset();
        return true;
    }
    bytes = from_base64(token);
    return bytes.has_value();
}

// The next blank-separated token of `text`, taken off it.
std::string_view take_token(std::string_view& text) {
    const std::size_t end = text.find(' ');
    std::string_view token = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return token;
}

bool is_time(std::string_view t) {
    // 2027-01-04T15:30:02+01:00
    constexpr std::string_view form = "dddd-dd-ddTdd:dd:dd+dd:dd";
    if (t.size() != form.size()) return false;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const char c = t[i];
        const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
        if (form[i] == 'd' ? !digit : form[i] == '+' ? c != '+' && c != '-' : c != form[i])
            return false;
    }
    return true;
}

// A file of the game directory itself: a name, never a path ("-" for none).
bool is_file_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

bool is_fingerprint(std::string_view t) {
    if (t == "-") return true;
    const std::size_t colon = t.find(':');
    if (colon == 0 || colon == std::string_view::npos || t.size() - colon - 1 != 16) return false;
    for (std::size_t i = 0; i < t.size(); ++i)
        if (i != colon && !std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
    return true;
}

}  // namespace

std::string base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        unsigned v = 0;
        for (std::size_t j = 0; j < 3; ++j)
            v = v << 8 | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        for (std::size_t j = 0; j < 4; ++j)
            out += j <= n ? alphabet[(v >> (18 - 6 * j)) & 63] : '=';
    }
    return out;
}

std::optional<std::string> from_base64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        unsigned v = 0;
        int pad = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            if (c == '=') {
                // Padding only at the very end, one or two of it.
                if (i + 4 != text.size() || j < 2) return std::nullopt;
                ++pad;
                v <<= 6;
                continue;
            }
            if (pad > 0) return std::nullopt;
            const std::size_t at = alphabet.find(c);
            if (at == std::string_view::npos) return std::nullopt;
            v = v << 6 | static_cast<unsigned>(at);
        }
        for (int j = 0; j < 3 - pad; ++j) out += static_cast<char>((v >> (16 - 8 * j)) & 0xFF);
    }
    return out;
}

std::string local_time_now() {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char text[64];
    const std::size_t n = strftime(text, sizeof text, "%FT%T%z", &local);
    std::string t(text, n);
    // +0100 -> +01:00
    if (t.size() >= 5) t.insert(t.size() - 2, ":");
    return t;
}

std::string real_user_name() {
    // Looked up once a run: the real uid does not change.
    static const std::string name = [] {
        const uid_t uid = getuid();
        if (const passwd* pw = getpwuid(uid); pw && pw->pw_name && *pw->pw_name)
            return files::printable(pw->pw_name);
        return std::to_string(uid);
    }();
    return name;
}

std::string journal_line(const JournalLine& line) {
    const Change& c = line.change;
    std::string text = line.time + " " + line.user + " " + line.program + " " +
                       files::printable(c.file) + " " +
                       (c.record > 0 ? std::to_string(c.record) : "-") + " " + c.what;
    if (!c.undoable) return text;
    text += " #";
    if (!c.kept.empty()) return text + c.kept + " " + (c.left.empty() ? "-" : c.left);
    return text + bytes_token(c.before) + " " + bytes_token(c.after);
}

std::optional<JournalLine> read_journal_line(std::string_view text) {
    JournalLine line;
    line.time = take_token(text);
    line.user = take_token(text);
    line.program = take_token(text);
    Change& c = line.change;
    c.file = take_token(text);
    const std::string_view record = take_token(text);
    if (!is_time(line.time) || line.user.empty() || line.program.empty() || !is_file_name(c.file) ||
        record.empty() || text.empty())
        return std::nullopt;
    if (record != "-") {
        long n = 0;
        for (const char d : record) {
            if (!std::isdigit(static_cast<unsigned char>(d)) || n > 1'000'000'000)
                return std::nullopt;
            n = n * 10 + (d - '0');
        }
        if (n == 0) return std::nullopt;
        c.record = n;
    }
    // The undo part holds no " #" of its own, so the last one starts it.
    const std::size_t mark = text.rfind(" #");
    if (mark == std::string_view::npos) {
        c.undoable = false;
        c.what = text;
        return line;
    }
    c.what = text.substr(0, mark);
    std::string_view undo = text.substr(mark + 2);
    const std::string_view first = take_token(undo);
    const std::string_view second = take_token(undo);
    if (first.empty() || second.empty() || !undo.empty()) return std::nullopt;
    if (first.starts_with("changes.d/")) {
        // changes.d/FOLDER: one folder of changes.d itself.
        if (!is_fingerprint(second) || !is_file_name(first.substr(10))) return std::nullopt;
        c.kept = first;
        c.left = second == "-" ? "" : std::string(second);
        return line;
    }
    if (!read_bytes_token(first, c.before) || !read_bytes_token(second, c.after))
        return std::nullopt;
    if (!c.before && !c.after) return std::nullopt;
    // A record's two states are one record long each.
    if (c.record > 0 && c.before && c.after && c.before->size() != c.after->size())
        return std::nullopt;
    return line;
}

namespace {

// The journal opened, made when missing with `create`, and locked: a journal deleted or
// rotated (or one made and given up by another run) while we waited for the lock is let go
// and the name opened afresh, so that a line goes to the journal at the name. `created` tells
// whether this open made it.
std::optional<files::File> open_locked(bool create, bool& created) {
    const std::string name = files::resolve_name(journal_name);
    for (;;) {
        created = false;
        std::optional<files::File> file = files::File::open_if_there(name, O_WRONLY | O_APPEND);
        if (!file && create) {
            try {
                file = files::File::open(name, O_WRONLY | O_APPEND | O_CREAT | O_EXCL);
                created = true;
            } catch (const files::FileError& e) {
                if (e.error() != EEXIST) throw;
                continue;  // made meanwhile by another run: opened as it is
            }
        }
        if (!file) return std::nullopt;
        file->lock();
        if (file->is_at(name)) return file;
    }
}

}  // namespace

JournalLock::JournalLock() {
    std::optional<files::File> file = open_locked(true, created_);
    file_ = std::move(*file);
}

JournalLock::JournalLock(files::File file) : file_(std::move(file)) {}

std::optional<JournalLock> JournalLock::existing() {
    bool created = false;
    std::optional<files::File> file = open_locked(false, created);
    if (!file) return std::nullopt;
    return JournalLock(std::move(*file));
}

void JournalLock::give_up() noexcept {
    // A journal this lock made, still empty, goes again: a turn without a change leaves no
    // file. Only our runs write the journal, and only under its lock, so empty it is unused;
    // a run waiting for it finds the name gone and opens afresh.
    try {
        const std::string name = files::resolve_name(journal_name);
        if (created_ && file_.is_open() && file_.size() == 0 && file_.is_at(name))
            (void)files::system_calls.unlink(AT_FDCWD, name.c_str());
    } catch (const files::FileError&) {
        // Left as it is: an empty journal is a journal without lines.
    }
    file_ = files::File();
}

void JournalLock::append(const std::string& program, const Change& change) {
    const std::string text =
        journal_line({local_time_now(), real_user_name(), program, change}) + "\n";
    files::File& file = file_;
    const std::int64_t end = file.size();
    try {
        file.write(text);
        file.sync_data();
    } catch (const files::FileError&) {
        // A line cut short (a full disk) would join the next one: cut it away.
        if (file.size() != end && ftruncate(file.fd(), end) == 0) (void)fdatasync(file.fd());
        throw;
    }
    file.close();
}

void append_journal(const std::string& program, const Change& change) {
    JournalLock().append(program, change);
}

std::vector<std::string> journal_lines(bool* torn_end) {
    if (torn_end) *torn_end = false;
    std::optional<files::File> file =
        files::File::open_if_there(files::resolve_name(journal_name), O_RDONLY);
    std::vector<std::string> lines;
    if (!file) return lines;
    std::string pending;
    std::array<char, 1 << 16> block{};
    for (;;) {
        const std::size_t got = file->read(block.data(), block.size());
        if (got == 0) break;
        for (std::size_t i = 0; i < got; ++i) {
            if (block[i] == '\n') {
                lines.push_back(std::move(pending));
                pending.clear();
            } else {
                pending += block[i];
            }
        }
    }
    if (!pending.empty() && torn_end) *torn_end = true;
    file->close();
    return lines;
}

std::vector<long> unreadable_journal_lines() {
    bool torn = false;
    const std::vector<std::string> lines = journal_lines(&torn);
    std::vector<long> unreadable;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!read_journal_line(lines[i])) unreadable.push_back(static_cast<long>(i + 1));
    if (torn) unreadable.push_back(static_cast<long>(lines.size() + 1));
    return unreadable;
}

}  // namespace records
