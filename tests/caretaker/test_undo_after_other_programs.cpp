// caretaker --undo after another of the programs changed the file since the change journaled:
// the undo is refused and the other program's change stands.
#include <gtest/gtest.h>

#include <string>

#include "util/mail_records.h"
#include "util/run_program.h"
#include "util/temp_dir.h"

namespace {

// The mail pack (blank To dropped), then the nightly run (blank From dropped), then the undo
// of the pack, which would bring back the message the nightly run dropped.
TEST(UndoAfterOtherPrograms, APackIsNotUndoneOverTheNightlyRunsPack) {
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    const std::string kept = testutil::mail_record("ANN", "BOB", 'a');
    const std::string no_to = testutil::mail_record("", "CY", 'b');
    const std::string no_from = testutil::mail_record("DI", "", 'c');
    testutil::write_file(dir / "mail.dat", kept + no_to + no_from);

    testutil::RunResult r = testutil::run_program({ORVANE_BIN_DIR "/mail_pack_probe"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(testutil::read_file(dir / "mail.dat"), kept + no_from);
    const std::string journal = testutil::read_file(dir / "changes.log");
    ASSERT_NE(journal.find(" mail.dat - pack: 1 of 3 messages dropped #changes.d/"),
              std::string::npos)
        << journal;

    r = testutil::run_program({ORVANE_BIN_DIR "/tidyup"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(testutil::read_file(dir / "mail.dat"), kept);

    r = testutil::run_program({ORVANE_BIN_DIR "/caretaker", "--undo"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot undo: mail.dat - pack: 1 of 3 messages dropped has changed since"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(testutil::read_file(dir / "mail.dat"), kept);
    EXPECT_EQ(testutil::read_file(dir / "changes.log"), journal);
}

}  // namespace
