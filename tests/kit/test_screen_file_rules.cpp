// Screen files are opened by the rules of every file of the game: a link is followed only
// when each link on the way is owned by root, the user running or the file's owner, and only
// a regular file is read. Messages name the file as it was asked for.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kit/console.h"
#include "util/required.h"
#include "util/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string failure_of(const std::string& name) {
    try {
        kit::show_screen_file(name);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(ScreenFileRules, LinkOfAnotherUserToRootsFileIsRefused) {
    if (geteuid() != 0)
        SKIP_OR_FAIL_UNDER_CI("links owned by another user can be made only as root");
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) SKIP_OR_FAIL_UNDER_CI("no user nobody to own the link");
    testutil::TempDir root;
    fs::create_directory(root / "game");
    testutil::write_file(root / "secret", "root's own\r\n");
    ASSERT_EQ(chmod((root / "secret").c_str(), 0600), 0);
    fs::create_symlink(root / "secret", root / "game" / "menu1.ans");
    testutil::InDirectory in(root / "game");
    kit::screen = kit::Screen{};

    ASSERT_EQ(lchown("menu1.ans", nobody->pw_uid, 0), 0);
    EXPECT_EQ(failure_of("menu1.ans"), "menu1.ans: refused: a link owned by another user");
    EXPECT_EQ(kit::screen.row_text(1), std::string(80, ' ')) << "nothing of it shown";

    ASSERT_EQ(lchown("menu1.ans", 0, 0), 0);
    EXPECT_EQ(failure_of("menu1.ans"), "");
    EXPECT_EQ(kit::screen.row_text(1).substr(0, 10), "root's own");
}

TEST(ScreenFileRules, NoRegularFileInAnySpellingIsNamedAsAskedFor) {
    testutil::TempDir dir;
    testutil::InDirectory in(dir.path());
    ASSERT_EQ(mkfifo("MENU1.ANS", 0600), 0);
    EXPECT_EQ(failure_of("menu1.ans"), "menu1.ans: is not a regular file");
    fs::create_directory("Banner.Ans");
    EXPECT_EQ(failure_of("banner.ans"), "banner.ans: is not a regular file");
}

}  // namespace
