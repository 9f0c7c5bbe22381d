// The caller's keys: the idle limit from the environment, the idle wait restarted by any byte,
// and a caller whose connection is reset handed back like one who hangs up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "kit/console.h"
#include "kit/terminal.h"
#include "morvakia/door_keys.h"
#include "morvakia/visit.h"
#include "records/character.h"
#include "util/loopback.h"
#include "util/morvakia_support.h"
#include "util/record_layouts.h"
#include "util/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// Sets an environment variable (or unsets it for nullopt) while it lives.
class Environment {
  public:
    Environment(const char* name, std::optional<const char*> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, *value, 1) : unsetenv(name);
    }
    ~Environment() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(IdleLimit, FromTheEnvironment) {
    const std::pair<std::optional<const char*>, long> cases[] = {
        {std::nullopt, 300},
        {"", 300},
        {"0", 0},
        {"45", 45},
        {"ten", 300},
        {"-3", 300},
        {"12s", 300},
        {"99999999999999999999", 1'000'000'000},  // held so the deadline cannot overflow
    };
    for (const auto& [value, seconds] : cases) {
        Environment env("ORVANE_IDLE_SECONDS", value);
        EXPECT_EQ(morvakia::idle_limit_from_environment().count(), seconds)
            << value.value_or("(unset)");
    }
}

// Keys read from a pipe, the screen presented to /dev/null.
class Keys : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(pipe(in), 0);
        out = open("/dev/null", O_WRONLY);
        ASSERT_GE(out, 0);
    }
    void TearDown() override {
        if (writer.joinable()) writer.join();
        close(in[0]);
        close(in[1]);
        close(out);
    }
    // Writes each text after its pause, from another thread.
    void send_later(std::vector<std::pair<std::chrono::milliseconds, std::string>> script) {
        writer = std::thread([this, script] {
            for (const auto& [pause, bytes] : script) {
                std::this_thread::sleep_for(pause);
                ASSERT_EQ(write(in[1], bytes.data(), bytes.size()),
                          static_cast<ssize_t>(bytes.size()));
            }
        });
    }

    int in[2] = {-1, -1};
    int out = -1;
    std::thread writer;
};

TEST_F(Keys, SwallowedKeysRestartTheIdleWait) {
    // Page Down is no key of the module (its key wait passes over it), but the caller is there.
    send_later({{700ms, "\x1b[6~"}, {700ms, "N"}});
    kit::Terminal terminal(in[0], out, kit::Charset::utf8, kit::screen, morvakia::door_keys(1s));
    kit::set_key_source(&terminal);
    EXPECT_EQ(kit::wait_key(), 'N');
    kit::set_key_source(nullptr);
}

// The idle limit counts from the start of each key wait, not from the last byte: a key the
// caller typed while the module was busy past the limit is still taken.
TEST_F(Keys, EachKeyWaitRestartsTheIdleLimit) {
    kit::Terminal terminal(in[0], out, kit::Charset::utf8, kit::screen, morvakia::door_keys(1s));
    ASSERT_EQ(write(in[1], "A", 1), 1);
    EXPECT_EQ(terminal.next_key(), 'A');
    std::this_thread::sleep_for(1200ms);  // the module at work, past the limit of that byte
    ASSERT_EQ(write(in[1], "B", 1), 1);
    EXPECT_EQ(terminal.next_key(), 'B');
}

TEST_F(Keys, AVeryLongIdleLimitStillWaits) {
    Environment env("ORVANE_IDLE_SECONDS", "10000000000");  // about 317 years
    send_later({{200ms, "N"}});
    kit::Terminal terminal(in[0], out, kit::Charset::utf8, kit::screen,
                           morvakia::door_keys(morvakia::idle_limit_from_environment()));
    EXPECT_EQ(terminal.next_key(), 'N');
}

// A caller on a network connection that is reset: the next screen cannot be sent, and the
// character goes back as on a hang-up.
TEST(ResetConnection, HandsTheCharacterBack) {
    testutil::TempDir dir;
    testutil::InDirectory in_dir(dir.path());
    const auto [caller, board] = testutil::loopback_connection();
    testutil::reset_and_close(board);  // the board's side is reset
    std::this_thread::sleep_for(100ms);

    // Writes after the reset raise SIGPIPE, which would end the test program.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    records::Character player = testutil::sample_character();
    {
        kit::screen = kit::Screen{};
        kit::Terminal terminal(caller, caller, kit::Charset::utf8, kit::screen,
                               morvakia::door_keys(5s));
        kit::set_key_source(&terminal);
        testutil::ScriptedRandom random({0, 0, 0, 0.99});  // the mission; then the offer
        EXPECT_NO_THROW(morvakia::play_visit(player, random, morvakia::Maps{}));
        kit::set_key_source(nullptr);
    }
    sigaction(SIGPIPE, &previous, nullptr);
    close(caller);
    std::string expected = testutil::character_bytes(testutil::sample_character());
    testutil::put_le32(expected, 201, 0);  // Status
    EXPECT_EQ(testutil::read_file(dir / "pl2.dat"), expected);
}

}  // namespace
