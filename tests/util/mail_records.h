// One mail record for the pack tests: To, From and every text line filled with `body`.
#pragma once

#include <string>

#include "records/mail.h"

namespace testutil {

inline std::string mail_record(const std::string& to, const std::string& from, char body) {
    records::Mail m;
    m.to = to;
    m.from = from;
    for (auto& line : m.lines) line = std::string(75, body);
    return m.encode();
}

}  // namespace testutil
