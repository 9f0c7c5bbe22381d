// One mail record for the pack tests: To, From and every text line filled with `body`.
#pragma once

#include <string>

#include "util/record_bytes.h"

namespace testutil {

inline std::string mail_record(const std::string& to, const std::string& from, char body) {
    // To at 0, From at 25, the six text lines of 75 from 50.
    return RecordBytes(500).text(0, 25, to).text(25, 25, from).raw(50, std::string(450, body));
}

}  // namespace testutil
