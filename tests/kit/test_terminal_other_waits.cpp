// A wait that is not a key wait (a lock another program holds) asks the terminal whether the
// caller is gone: by a hang-up signal or by the idle limit counted from that wait's start. A
// caller found gone so stops the waits, and the key waits after it end at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>

#include "kit/keys.h"
#include "kit/screen.h"
#include "kit/terminal.h"

namespace {

using namespace std::chrono_literals;

class OtherWaits : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(pipe(in), 0);
        out = open("/dev/null", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(out, 0);
    }
    void TearDown() override {
        for (int fd : {in[0], in[1], out})
            if (fd >= 0) close(fd);
    }

    int in[2] = {-1, -1};
    int out = -1;
    kit::Screen model;
};

TEST_F(OtherWaits, TheIdleLimitCountsFromTheStartOfThatWait) {
    kit::Terminal terminal(in[0], out, kit::Charset::utf8, model,
                           {kit::ControlKeys::keys, kit::HangUp::ends_the_input, 2s});
    EXPECT_FALSE(terminal.caller_gone(0s));
    EXPECT_FALSE(terminal.caller_gone(1999ms));
    EXPECT_FALSE(terminal.waits_stopped());
    EXPECT_TRUE(terminal.caller_gone(2s));
    EXPECT_TRUE(terminal.waits_stopped());
    // Gone for good: a later wait of any length, and a key wait with a key ready, end at once.
    EXPECT_TRUE(terminal.caller_gone(0s));
    ASSERT_EQ(write(in[1], "y", 1), 1);
    EXPECT_THROW(terminal.next_key(), kit::EndOfInput);
}

TEST_F(OtherWaits, AHangUpSignalIsACallerGone) {
    for (const int sig : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(sig);
        kit::Terminal terminal(in[0], out, kit::Charset::utf8, model,
                               {kit::ControlKeys::keys, kit::HangUp::ends_the_input, 0s});
        EXPECT_FALSE(terminal.caller_gone(1h));  // no idle limit
        raise(sig);
        EXPECT_TRUE(terminal.caller_gone(0s));
        EXPECT_TRUE(terminal.waits_stopped());
    }
}

// The sysop's terminal: no idle limit, and the hang-up signals end the program instead.
TEST_F(OtherWaits, TheSysopIsNeverGone) {
    kit::Terminal terminal(in[0], out, kit::Charset::utf8, model);
    EXPECT_FALSE(terminal.caller_gone(24h));
    EXPECT_FALSE(terminal.waits_stopped());
}

}  // namespace
