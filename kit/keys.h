// Where keys come from. The real terminal is one key source; tests use a script of keys.
// A key is one CP437 byte; cursor keys arrive already turned into the keypad digits.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace kit {

// The page keys of the lists: control codes that no typed character stands for.
inline constexpr unsigned char key_page_up = 28;
inline constexpr unsigned char key_page_down = 29;
inline constexpr unsigned char key_home = 30;
inline constexpr unsigned char key_end = 31;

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
    // Presents whatever must be shown, waits for one key and returns it; throws EndOfInput.
    virtual unsigned char next_key() = 0;
    // During long work: shows the screen as it is now, at a bounded rate.
    virtual void present_if_due() {}
};

// Keys given in advance; throws ScriptEnd when they are used up.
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
