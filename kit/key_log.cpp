/*
 * Cuts a run of key-stream bytes into whole keys and logs each as its own byte or a bracketed
 * name.
 */
#include "kit/key_log.h"

#include "files/debug_log.h"
#include "kit/keys.h"

namespace kit {

namespace {

// Indexed by code - key_up, so the order must match the enum in kit/keys.h.
constexpr std::string_view named_keys[] = {"<up>",      "<down>",     "<left>",   "<right>",
                                           "<home>",    "<end>",      "<insert>", "<delete>",
                                           "<page-up>", "<page-down>"};

}  // namespace

std::string key_shown(std::string_view key) {
    if (key.size() < 2 || key[0] != static_cast<char>(key_prefix)) return std::string(key);
    // Bytes 0 and 3 give 259, key_left: index 2, "<left>".
    const Key code = 256 + static_cast<unsigned char>(key[1]);
    if (key[1] == static_cast<char>(key_prefix)) return std::string(1, '\0');
    if (code >= key_up && code <= key_page_down) return std::string(named_keys[code - key_up]);
    return "<key " + std::to_string(code) + ">";
}

void log_keys(std::string_view keys) {
    if (!files::debug_log::enabled()) return;
    while (!keys.empty()) {
        // A prefix that ends the run counts as one byte, so remove_prefix never passes the end.
        const std::size_t length =
            keys[0] == static_cast<char>(key_prefix) && keys.size() >= 2 ? 2 : 1;
        files::debug_log::event("key", key_shown(keys.substr(0, length)));
        keys.remove_prefix(length);
    }
}

}  // namespace kit
