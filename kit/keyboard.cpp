// Key decoding: a table of the escape sequences that mean a key, and the grammar of the
// ones we swallow (CSI with parameters, SS3, the console's ESC [ [ function keys).
#include "kit/keyboard.h"

#include "kit/keys.h"

namespace kit {

namespace {

constexpr unsigned char esc = 27;
constexpr unsigned char enter = 13;

struct KeySequence {
    std::string_view bytes;
    Key key;
};

// Every sequence that stands for a key; all other complete sequences are swallowed. Where
// terminals differ, each form is listed: xterm's, the Linux console's, rxvt's and the ANSI-BBS
// terminals' (ESC [ K for End, ESC [ V and ESC [ U for the page keys).
constexpr KeySequence key_sequences[] = {
    {"\x1b[A", key_up},
    {"\x1b[B", key_down},
    {"\x1b[C", key_right},
    {"\x1b[D", key_left},
    {"\x1bOA", key_up},
    {"\x1bOB", key_down},
    {"\x1bOC", key_right},
    {"\x1bOD", key_left},
    {"\x1b[H", key_home},
    {"\x1bOH", key_home},
    {"\x1b[1~", key_home},
    {"\x1b[7~", key_home},
    {"\x1b[F", key_end},
    {"\x1bOF", key_end},
    {"\x1b[4~", key_end},
    {"\x1b[8~", key_end},
    {"\x1b[K", key_end},
    {"\x1b[2~", key_insert},
    {"\x1b[@", key_insert},
    {"\x1b[3~", key_delete},
    {"\x1b[5~", key_page_up},
    {"\x1b[V", key_page_up},
    {"\x1b[6~", key_page_down},
    {"\x1b[U", key_page_down},
    // The keypad in application mode: Enter, the digits, the point and the operators.
    {"\x1bOM", enter},
    {"\x1bOn", '.'},
    {"\x1bOk", '+'},
    {"\x1bOm", '-'},
    {"\x1bOj", '*'},
    {"\x1bOo", '/'},
    {"\x1bOp", '0'},
    {"\x1bOq", '1'},
    {"\x1bOr", '2'},
    {"\x1bOs", '3'},
    {"\x1bOt", '4'},
    {"\x1bOu", '5'},
    {"\x1bOv", '6'},
    {"\x1bOw", '7'},
    {"\x1bOx", '8'},
    {"\x1bOy", '9'},
};

// Longer sequences are still swallowed whole, but not kept.
constexpr size_t longest_kept = 16;

enum class Progress { more, complete, broken };

// Where a sequence stands once its last byte (b, already counted in length) arrived.
Progress escape_progress(std::string_view seq, size_t length, unsigned char b) {
    if (length == 2) return (b == '[' || b == 'O') ? Progress::more : Progress::broken;
    bool csi = seq[1] == '[';
    if (csi && length == 3 && b == '[') return Progress::more;  // ESC [ [ A: console F1
    if (csi && length == 4 && seq[2] == '[') return Progress::complete;
    if (b >= 0x40 && b <= 0x7E) return Progress::complete;
    if (csi && b >= 0x20 && b <= 0x3F) return Progress::more;   // parameters, intermediates
    if (!csi && b >= 0x30 && b <= 0x3F) return Progress::more;  // SS3 with a modifier
    return Progress::broken;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::string& keys) {
    for (char c : bytes) feed_byte(static_cast<unsigned char>(c), keys);
}

void KeyDecoder::timeout(std::string& keys) {
    if (sequence_.size() == 1) keys += static_cast<char>(esc);
    sequence_.clear();
    seq_length_ = 0;
    utf8_needed_ = 0;
}

void KeyDecoder::feed_byte(unsigned char b, std::string& keys) {
    if (!sequence_.empty()) {
        feed_escape(b, keys);
        return;
    }
    if (after_cr_) {
        after_cr_ = false;
        if (b == '\n' || b == '\0') return;
    }
    if (utf8_needed_ > 0 || (charset_ == Charset::utf8 && b >= 0x80)) {
        feed_utf8(b, keys);
        return;
    }
    if (b == esc) {
        sequence_.assign(1, static_cast<char>(esc));
        seq_length_ = 1;
    } else if (b == '\r') {
        keys += static_cast<char>(enter);
        after_cr_ = true;
    } else if (b == '\n') {
        keys += static_cast<char>(enter);
    } else {
        keys += key_bytes(b);  // a NUL doubled, as it is the prefix
    }
}

void KeyDecoder::feed_escape(unsigned char b, std::string& keys) {
    if (seq_length_ == 1 && b == esc) {  // ESC ESC: the first was a lone ESC
        keys += static_cast<char>(esc);
        return;
    }
    ++seq_length_;
    if (sequence_.size() < longest_kept) sequence_ += static_cast<char>(b);
    switch (escape_progress(sequence_, seq_length_, b)) {
        case Progress::more:
            return;
        case Progress::complete:
            if (seq_length_ == sequence_.size()) {
                for (const auto& entry : key_sequences) {
                    if (entry.bytes == sequence_) keys += key_bytes(entry.key);
                }
            }
            sequence_.clear();
            seq_length_ = 0;
            return;
        case Progress::broken:
            // ESC followed by an ordinary key is ESC and that key; a sequence cut off by
            // a control byte is dropped and the byte taken as it stands.
            if (seq_length_ == 2) keys += static_cast<char>(esc);
            sequence_.clear();
            seq_length_ = 0;
            feed_byte(b, keys);
            return;
    }
}

void KeyDecoder::feed_utf8(unsigned char b, std::string& keys) {
    if (utf8_needed_ > 0) {
        if ((b & 0xC0) != 0x80) {  // the character was cut short: drop it
            utf8_needed_ = 0;
            feed_byte(b, keys);
            return;
        }
        code_point_ = (code_point_ << 6) | (b & 0x3F);
        if (--utf8_needed_ > 0) return;
        static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        bool valid = code_point_ >= least[utf8_length_] && code_point_ <= 0x10FFFF &&
                     !(code_point_ >= 0xD800 && code_point_ <= 0xDFFF);
        if (!valid) return;
        // A glyph of a control byte (the note of 13, the arrow of 27) would act as that
        // key, so it is dropped like a character CP437 lacks.
        auto byte = unicode_to_cp437(code_point_);
        if (byte && *byte >= 32 && *byte != 127) keys += static_cast<char>(*byte);
        return;
    }
    if (b >= 0xC2 && b <= 0xDF) {
        utf8_length_ = 2;
        code_point_ = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        utf8_length_ = 3;
        code_point_ = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        utf8_length_ = 4;
        code_point_ = b & 0x07;
    } else {
        return;  // not the start of a character
    }
    utf8_needed_ = utf8_length_ - 1;
}

}  // namespace kit
