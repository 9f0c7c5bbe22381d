#include <string>
#include <vector>

#include "records/file.h"
#include "records/file_names.h"
#include "records/record_file.h"
#include "records/remove_file.h"
#include "records/text_line.h"
#include "tidyup/tidyup.h"

namespace tidyup {

void purge_day_files(const std::string& today) {
    const std::vector<std::string> entries = records::directory_entries();
    const std::string keep = records::lower_case(today);
    for (int day = 1; day <= 31; ++day) {
        const std::string name = records::day_file_name(day);
        if (name == keep) continue;
        // A missing day file is no error; every spelling of the name goes.
        for (const std::string& entry : entries)
            if (records::lower_case(entry) == name) records::remove_entry(entry);
    }
    records::RecordFile(today, records::TextLine::size, records::Access::read_only).close();
}

}  // namespace tidyup
