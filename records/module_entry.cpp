/*
 * Converts a module entry between its packed bytes and two strings; the widths 12 and 63 fill the
 * 75 bytes exactly, so the description starts where the name ends.
 */
#include "records/module_entry.h"

#include "records/field.h"

namespace records {

ModuleEntry ModuleEntry::decode(std::string_view bytes) {
    check_record_size(bytes, size, "module entry");
    return {get_text(bytes, 0, file_name_width),
            get_text(bytes, file_name_width, description_width)};
}

std::string ModuleEntry::encode() const {
    std::string bytes(size, ' ');
    put_text(bytes, 0, file_name_width, file_name);
    put_text(bytes, file_name_width, description_width, description);
    return bytes;
}

}  // namespace records
