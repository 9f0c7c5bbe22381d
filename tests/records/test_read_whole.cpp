// A small file read whole up to its bound: at the bound it is read, past it refused, also when
// it grows past the bound after its size was looked at (another program writing it meanwhile).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "files/file.h"
#include "files/read_whole.h"
#include "files/testing/seams.h"
#include "util/temp_dir.h"

namespace files {
namespace {

class ReadWhole : public testing::Test {
  protected:
    void TearDown() override { system_calls = real_system_calls; }
    testutil::TempDir dir;
    testutil::InDirectory in{dir.path()};
};

// `grow` more bytes are added to the file at its first read, after its size was looked at.
std::string read_growing(std::size_t grow) {
    static std::size_t more;
    static bool grown;
    more = grow;
    grown = false;
    system_calls.read = [](int fd, void* data, size_t n) {
        if (!grown) {
            grown = true;
            const int out = ::open("ca.ans", O_WRONLY | O_APPEND);
            const std::string bytes(more, 'g');
            if (out < 0 || ::write(out, bytes.data(), bytes.size()) != static_cast<ssize_t>(more))
                return ssize_t{-1};
            ::close(out);
        }
        return real_system_calls.read(fd, data, n);
    };
    return read_whole("ca.ans", 100);
}

TEST_F(ReadWhole, ReadUpToItsBoundAlsoWhileItGrows) {
    testutil::write_file(dir / "ca.ans", std::string(100, 'a'));
    EXPECT_EQ(read_whole("ca.ans", 100), std::string(100, 'a'));
    testutil::write_file(dir / "ca.ans", std::string(99, 'a'));
    EXPECT_EQ(read_growing(1), std::string(99, 'a') + "g");
}

TEST_F(ReadWhole, RefusedPastItsBoundAlsoWhenItGrowsPastItWhileRead) {
    for (std::size_t grow : {0, 1, 70000}) {
        SCOPED_TRACE("grows by " + std::to_string(grow));
        testutil::write_file(dir / "ca.ans", std::string(grow == 0 ? 101 : 100, 'a'));
        try {
            read_growing(grow);
            ADD_FAILURE() << "read past its bound";
        } catch (const FileError& e) {
            EXPECT_STREQ(e.what(), "ca.ans: larger than 100 bytes");
        }
        system_calls = real_system_calls;
    }
}

}  // namespace
}  // namespace files
