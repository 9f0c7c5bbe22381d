// The keys the decoder gives, told to the debug log (files/debug_log.h): one line per key.
#pragma once

#include <string>
#include <string_view>

namespace kit {

// How a key of the key stream is shown in the log: its CP437 byte (escaped by the log, so ESC
// is "\033"), or the name of a key sent as several bytes in angle brackets ("<up>").
std::string key_shown(std::string_view key);

// Logs each whole key of `keys`, a run of the key stream as the decoder appended it
// (kit/keys.h); nothing when the log is off.
void log_keys(std::string_view keys);

}  // namespace kit
