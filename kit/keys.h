// Where keys come from. The real terminal is one key source; tests use a script of keys.
// A key is a CP437 byte, or one of the keys below that a terminal sends as several bytes.
// A key source gives bytes: such a key travels as key_prefix and its number less 256, and a
// typed NUL as key_prefix twice, so every key survives the byte stream.
#pragma once

#include <stdexcept>
#include <string>

namespace kit {

using Key = int;

// The cursor and editing keys, above the 256 CP437 bytes.
enum : Key {
    key_up = 257,
    key_down,
    key_left,
    key_right,
    key_home,
    key_end,
    key_insert,
    key_delete,
    key_page_up,
    key_page_down,
};

constexpr unsigned char key_prefix = 0;

// The bytes that carry key in a key source's stream.
inline std::string key_bytes(Key key) {
    if (key == key_prefix) return std::string(2, static_cast<char>(key_prefix));
    if (key < 256) return std::string(1, static_cast<char>(key));
    return std::string{static_cast<char>(key_prefix), static_cast<char>(key - 256)};
}

// The keyboard went away (stdin closed, terminal hung up). Programs end cleanly on it.
struct EndOfInput : std::runtime_error {
    EndOfInput() : std::runtime_error("end of input") {}
};

// A test's script of keys ran out: the screen under test ends here.
struct ScriptEnd : std::runtime_error {
    ScriptEnd() : std::runtime_error("key script ran out") {}
};

class KeySource {
  public:
    virtual ~KeySource() = default;
    // Presents whatever must be shown, waits for the next byte of a key and returns it;
    // throws EndOfInput.
    virtual unsigned char next_key() = 0;
    // During long work: shows the screen as it is now, at a bounded rate.
    virtual void present_if_due() {}
};

// One whole key from the source.
inline Key read_key(KeySource& source) {
    const unsigned char byte = source.next_key();
    if (byte != key_prefix) return byte;
    const unsigned char code = source.next_key();
    return code == 0 ? Key{key_prefix} : 256 + code;
}

// Keys given in advance, as a key source's bytes; throws ScriptEnd when they are used up.
class ScriptedKeys : public KeySource {
  public:
    explicit ScriptedKeys(std::string keys) : keys_(std::move(keys)) {}
    unsigned char next_key() override {
        if (pos_ >= keys_.size()) throw ScriptEnd();
        return static_cast<unsigned char>(keys_[pos_++]);
    }
    size_t used() const { return pos_; }

  private:
    std::string keys_;
    size_t pos_ = 0;
};

}  // namespace kit
