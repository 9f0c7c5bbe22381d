// Line files and the day-file name.
#include <gtest/gtest.h>
#include <time.h>

#include "records/date.h"
#include "records/text_line.h"
#include "util/day_files.h"
#include "util/record_bytes.h"
#include "util/temp_dir.h"

namespace records {
namespace {

namespace fs = std::filesystem;
using testutil::read_file;
using testutil::write_file;

// Checks the 75-character line files, the MM-DD-YYYY date and the day-file name made from its day,
// comparing raw bytes where padding matters. Each test starts in a fresh temporary directory, so
// bare names such as wall.dat land there. `in` is declared after `dir` because it is built from
// that path, and so it is destroyed first. The fixed date outlives a test, so TearDown clears it
// and the clock test sees the real day.
class TextLineTest : public ::testing::Test {
  protected:
    testutil::TempDir dir;
    testutil::InDirectory in{dir.path()};
    void TearDown() override { set_fixed_date(std::nullopt); }
};

TEST_F(TextLineTest, DayFileName) {
    struct Case {
        const char* date;
        const char* name;
    } cases[] = {
        {"07-07-2024", "07.dat"}, {"12-31-1999", "31.dat"}, {"01-01-2000", "01.dat"},
        {"02-10-2031", "10.dat"}, {"11-09-2024", "09.dat"},
    };
    for (const auto& c : cases) {
        set_fixed_date(c.date);
        EXPECT_EQ(day_file_name(), c.name) << c.date;
    }
    const struct {
        int day;
        const char* name;
    } days[] = {{1, "01.dat"},  {7, "07.dat"},  {9, "09.dat"},  {10, "10.dat"},
                {12, "12.dat"}, {28, "28.dat"}, {30, "30.dat"}, {31, "31.dat"}};
    // Given a day, the name no longer depends on the fixed date, still 11-09-2024 from the loop
    // above; 1 is padded to 01.dat and 10 stays 10.dat.
    for (const auto& d : days) EXPECT_EQ(day_file_name(d.day), d.name) << d.day;
}

// Today's date and day file by the local clock, read here through the C library (taken again
// when the day turned over between the two looks).
TEST_F(TextLineTest, ClockDateAndDayFileAreTodaysByTheLocalClock) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const time_t now = time(nullptr);
        struct tm local {};
        localtime_r(&now, &local);
        char expected[16];
        strftime(expected, sizeof expected, "%m-%d-%Y", &local);
        const std::string day_file = testutil::today_day_file();
        const std::string date = date_text();
        const std::string name = day_file_name();
        if (testutil::today_day_file() != day_file) continue;
        EXPECT_EQ(date, expected);
        EXPECT_EQ(name, day_file);
        return;
    }
    FAIL() << "the day kept turning over";
}

TEST_F(TextLineTest, AppendPadsAndCuts) {
    EXPECT_EQ(line_count("wall.dat"), 0);
    EXPECT_TRUE(fs::exists("wall.dat"));
    const std::string twenty = "> twenty characters.";
    const std::string eighty(80, 'e');
    // The upper-case name reaches the wall.dat left by the count above, so both lines end up in
    // one file.
    append_line("WALL.DAT", twenty);
    append_line("wall.dat", eighty);
    EXPECT_EQ(line_count("wall.dat"), 2);
    // No newline separates the lines: 20 characters and 55 blanks fill the first 75 bytes, and the
    // 80 letters lose their last 5.
    EXPECT_EQ(read_file("wall.dat"), twenty + std::string(55, ' ') + std::string(75, 'e'));
    EXPECT_EQ(get_line("wall.dat", 1), testutil::padded(twenty, 75));
    // Reading past the last line gives a blank line instead of failing.
    EXPECT_EQ(get_line("wall.dat", 3), std::string(75, ' '));
    put_line("wall.dat", 1, "|");
    EXPECT_EQ(get_line("wall.dat", 1), testutil::padded("|", 75));
}

TEST_F(TextLineTest, ReplaceLineFirstMatchOnly) {
    auto line = [](const std::string& t) { return testutil::padded(t, 75); };
    struct Case {
        std::string old_text;
        bool replaced;
        std::string after;
    } cases[] = {
        {"> same", true, line("> one") + line("> new") + line("> x") + line("> same")},
        {line("> same"), true, line("> one") + line("> new") + line("> x") + line("> same")},
        {"> sam", false, line("> one") + line("> same") + line("> x") + line("> same")},
        {"> absent", false, line("> one") + line("> same") + line("> x") + line("> same")},
    };
    for (const auto& c : cases) {
        write_file("rn.dat", line("> one") + line("> same") + line("> x") + line("> same"));
        EXPECT_EQ(replace_line("rn.dat", c.old_text, "> new"), c.replaced) << c.old_text;
        EXPECT_EQ(read_file("rn.dat"), c.after) << c.old_text;
    }
}

TEST_F(TextLineTest, OpenFileOverloadsForOnePass) {
    write_file("07.dat", testutil::padded("> damn", 75) + testutil::padded("> fine", 75));
    RecordFile file("07.dat", TextLine::size);
    // Lines count from 1, so the last one is count() itself.
    for (long n = 1; n <= file.count(); ++n)
        if (get_line(file, n).find("damn") != std::string::npos) put_line(file, n, "> ****");
    file.close();
    EXPECT_EQ(read_file("07.dat"), testutil::padded("> ****", 75) + testutil::padded("> fine", 75));
}

}  // namespace
}  // namespace records
