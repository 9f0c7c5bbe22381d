/*
 * Splits a mail record into its two names and its text lines, and builds it again from them at the
 * same offsets.
 */
#include "records/mail.h"

#include "records/field.h"

namespace records {

Mail Mail::decode(std::string_view bytes) {
    check_record_size(bytes, size, "mail");
    Mail m;
    m.to = get_text(bytes, to_offset, name_width);
    m.from = get_text(bytes, from_offset, name_width);
    for (std::size_t i = 0; i < m.lines.size(); ++i)
        m.lines[i] = get_text(bytes, 50 + i * line_width, line_width);
    return m;
}

std::string Mail::encode() const {
    std::string bytes(size, ' ');
    put_text(bytes, to_offset, name_width, to);
    put_text(bytes, from_offset, name_width, from);
    for (std::size_t i = 0; i < lines.size(); ++i)
        put_text(bytes, 50 + i * line_width, line_width, lines[i]);
    return bytes;
}

}  // namespace records
