// The link owner rule, as root with links owned by nobody: a link is followed only when every
// link on the way is owned by root, by the user running, or by the owner of the file reached.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "files/file.h"
#include "records/record_file.h"
#include "records/rewrite.h"
#include "util/required.h"
#include "util/temp_dir.h"

namespace records {
namespace {

namespace fs = std::filesystem;
using testutil::read_file;
using testutil::write_file;

// The message names the file as the caller gave it, not the link at fault or the file reached.
const std::string refused = "mail.dat: refused: a link owned by another user";

TEST(LinkOwners, FollowedOnlyWhenEachLinkIsOwnedByRootTheUserOrTheFilesOwner) {
    // Giving a link to another user takes root. The test therefore runs as root, so the user
    // running and root are the same owner in these cases.
    if (geteuid() != 0)
        SKIP_OR_FAIL_UNDER_CI("links owned by another user can be made only as root");
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) SKIP_OR_FAIL_UNDER_CI("no user nobody to own the links");
    const uid_t other = nobody->pw_uid;
    // No real owner: chown takes this value as "leave unchanged". Here it only selects the layout
    // without a directory link.
    constexpr uid_t no_link = static_cast<uid_t>(-1);
    struct Case {
        const char* what;
        uid_t link_owner;      // of mail.dat, a link to outside/sub/mail.dat
        uid_t dir_link_owner;  // of outside/sub, a link to outside/real; no_link: a directory
        uid_t file_owner;      // of the file reached
        bool followed;
    };
    // One foreign link is enough to refuse, whichever of the two it is. Nobody's link is refused
    // on the way to root's file but followed to nobody's own, even with root's link between them.
    for (const Case& c : {
             Case{"nobody's link to root's file", other, no_link, 0, false},
             Case{"root's link through nobody's directory link to root's file", 0, other, 0, false},
             Case{"nobody's link through root's directory link to root's file", other, 0, 0, false},
             Case{"nobody's links to nobody's file (shared mail)", other, other, other, true},
             Case{"nobody's link through root's directory link to nobody's file", other, 0, other,
                  true},
             Case{"root's link to nobody's file", 0, no_link, other, true},
             Case{"root's links to root's file", 0, 0, 0, true},
             Case{"root's link to root's file", 0, no_link, 0, true},
         }) {
        SCOPED_TRACE(c.what);
        testutil::TempDir root;
        fs::create_directory(root / "game");
        fs::create_directory(root / "outside");
        fs::create_directory(root / "outside" / "real");
        const fs::path file = root / "outside" / "real" / "mail.dat";
        // Two records of 500 bytes; the rewrite below drops the one starting with x.
        write_file(file, std::string(500, 'a') + std::string(500, 'x'));
        ASSERT_EQ(chmod(file.c_str(), 0600), 0);
        ASSERT_EQ(chown(file.c_str(), c.file_owner, 0), 0);
        ASSERT_EQ(chown((root / "outside" / "real").c_str(), c.file_owner, 0), 0);
        // Either way the file is reached as outside/sub/mail.dat, with sub the directory itself or
        // a link to it.
        if (c.dir_link_owner == no_link) {
            fs::rename(root / "outside" / "real", root / "outside" / "sub");
        } else {
            fs::create_directory_symlink("real", root / "outside" / "sub");
            // lchown changes the link itself, where chown would follow it and change the
            // directory.
            ASSERT_EQ(lchown((root / "outside" / "sub").c_str(), c.dir_link_owner, 0), 0);
        }
        const fs::path reached = root / "outside" / "sub" / "mail.dat";
        fs::create_symlink(reached, root / "game" / "mail.dat");
        ASSERT_EQ(lchown((root / "game" / "mail.dat").c_str(), c.link_owner, 0), 0);
        testutil::InDirectory in(root / "game");

        // Reading comes first, because a rewrite that is followed leaves one record and the count
        // of 2 would fail.
        for (bool rewrite : {false, true}) {
            SCOPED_TRACE(rewrite ? "rewritten" : "opened to read");
            try {
                if (rewrite)
                    rewrite_records("mail.dat", "tmail.tmp", 500,
                                    [](std::string_view r) { return r[0] != 'x'; });
                else
                    EXPECT_EQ(RecordFile("mail.dat", 500, Access::read_only).count(), 2);
                // Reached only when nothing was thrown, so a link that should have been refused
                // fails here.
                EXPECT_TRUE(c.followed) << "followed";
            } catch (const files::FileError& e) {
                EXPECT_FALSE(c.followed) << e.what();
                EXPECT_EQ(e.what(), refused);
            }
        }
        // A refused rewrite must leave both records in place.
        EXPECT_EQ(read_file(reached), c.followed ? std::string(500, 'a')
                                                 : std::string(500, 'a') + std::string(500, 'x'));
        // The rewrite must change the file behind the link and not put a plain file in the link's
        // place.
        EXPECT_TRUE(fs::is_symlink(root / "game" / "mail.dat"));
    }
}

}  // namespace
}  // namespace records
