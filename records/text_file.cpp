/*
 * Reads through files::read_whole, passing largest_text_file as the size limit.
 */
#include "records/text_file.h"

#include "files/read_whole.h"

namespace records {

std::string read_text_file(const std::string& name) {
    return files::read_whole(name, largest_text_file);
}

}  // namespace records
