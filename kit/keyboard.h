// The key decoder: fed the bytes the terminal sent, it produces keys, in the byte form of
// kit/keys.h (CP437 bytes; the cursor and editing keys as key_prefix and a code).
// It owns no file and reads no clock; the caller tells it when a short wait passed with
// no byte, which is how a lone ESC is told apart from the start of a cursor key.
#pragma once

#include <string>
#include <string_view>

#include "kit/charset.h"

namespace kit {

class KeyDecoder {
  public:
    explicit KeyDecoder(Charset charset) : charset_(charset) {}

    // Decodes bytes as they were read; the keys they complete are appended to keys.
    void feed(std::string_view bytes, std::string& keys);
    // A short wait passed with no byte: a lone ESC becomes the key 27, any other
    // unfinished sequence is dropped.
    void timeout(std::string& keys);
    // An escape sequence has begun and waits for more bytes: wait only for the escape wait.
    bool pending() const { return !sequence_.empty(); }

  private:
    void feed_byte(unsigned char b, std::string& keys);
    void feed_escape(unsigned char b, std::string& keys);
    void feed_utf8(unsigned char b, std::string& keys);

    Charset charset_;
    std::string sequence_;   // the escape sequence so far, from its ESC (first bytes only)
    size_t seq_length_ = 0;  // its full length
    bool after_cr_ = false;  // an LF or NUL right after CR belongs to the same Enter
    char32_t code_point_ = 0;
    int utf8_needed_ = 0;  // continuation bytes still to come
    int utf8_length_ = 0;
};

}  // namespace kit
