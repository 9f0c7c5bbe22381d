/*
 * Puts lines into the change journal and reports when that fails. A JournalTurn registers itself
 * in a file-wide pointer, through which record_change finds the lock taken before the change;
 * without a turn it appends directly. File errors end in journal_failed instead of reaching the
 * caller, and one flag limits the telling to once.
 */
#include "caretaker/journal/journal.h"

#include <cstdio>
#include <optional>

#include "caretaker/journal/journal_notice.h"
#include "kit/charset.h"

namespace caretaker {

void (*journal_failure_hook)(const files::FileError& error) = show_journal_notice;

namespace {

bool told = false;
JournalTurn* turn = nullptr;

}  // namespace

JournalTurn::JournalTurn() {
    // A missing journal is made now, so that its first line too is ordered by its lock; a
    // turn that ends without a line deletes it again.
    try {
        lock_.emplace();
    } catch (const files::FileError& e) {
        // Kept instead of thrown, so the change itself can go ahead; record_change reports it
        // later.
        error_ = e;
    }
    turn = this;
}

JournalTurn::~JournalTurn() {
    // Still set only when no line was appended in this turn.
    if (lock_) lock_->give_up();
    turn = nullptr;
}

std::string quoted(std::string_view cp437) {
    while (!cp437.empty() && cp437.back() == ' ') cp437.remove_suffix(1);
    std::string out = "\"";
    for (const char c : cp437) {
        const unsigned char b = static_cast<unsigned char>(c);
        // A double quote, byte 34, becomes \042.
        if (b < 32 || b == 127 || c == '\\' || c == '"') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\%03o", b);
            out += escaped;
        } else {
            kit::append_utf8(out, kit::cp437_to_unicode(b));
        }
    }
    return out + "\"";
}

std::string label_text(std::string_view label) {
    while (!label.empty() && (label.back() == ' ' || label.back() == ':')) label.remove_suffix(1);
    return std::string(label);
}

void record_change(const records::Change& change) {
    if (turn && !turn->lock_ && turn->error_) {
        const files::FileError error = *turn->error_;
        turn->error_.reset();
        return journal_failed(error);
    }
    try {
        if (turn && turn->lock_) {
            // The lock goes with the line: nothing after it (a notice's key wait) holds it.
            std::optional<records::JournalLock> lock = std::move(turn->lock_);
            // Moving from an optional leaves it engaged; without the reset the destructor would
            // give up a lock already moved away.
            turn->lock_.reset();
            lock->append("caretaker", change);
        } else {
            records::append_journal("caretaker", change);
        }
    } catch (const files::FileError& e) {
        journal_failed(e);
    }
}

void record_change(const std::string& file, long n, const std::string& what,
                   std::string_view before, std::string_view after) {
    records::Change change;
    change.file = file;
    change.record = n;
    change.what = what;
    // An empty side stays unset, as for an added record, which has no bytes before.
    if (!before.empty()) change.before = std::string(before);
    if (!after.empty()) change.after = std::string(after);
    record_change(change);
}

void tell_journal_failures_again() {
    told = false;
}

void journal_failed(const files::FileError& error) {
    if (told) return;
    // Set before the hook runs, so a failure during the notice is not told again.
    told = true;
    if (journal_failure_hook) journal_failure_hook(error);
}

}  // namespace caretaker
