// The terminal's output to a reader that has stopped (a pipe whose queue is full and that
// nobody reads): a frame waits for room only until the idle limit or a hang-up, never in a
// blocked write, and the descriptor is left blocking, as it was found.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "kit/keys.h"
#include "kit/screen.h"
#include "kit/terminal.h"

namespace {

using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

class StalledOutput : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(pipe(out), 0);
        // Fill the queue, then hand the descriptor over blocking, as a terminal usually is.
        fcntl(out[1], F_SETFL, O_NONBLOCK);
        const std::string block(4096, 'q');
        while (write(out[1], block.data(), block.size()) > 0) {
        }
        fcntl(out[1], F_SETFL, 0);
        kit::move_to(model, 3, 5);
        for (char c : std::string("a frame to show")) kit::put_char(model, c);
    }
    void TearDown() override {
        for (int fd : {in[0], in[1], out[0], out[1]})
            if (fd >= 0) close(fd);
    }
    bool blocking() const { return !(fcntl(out[1], F_GETFL) & O_NONBLOCK); }

    int in[2] = {-1, -1}, out[2] = {-1, -1};
    kit::Screen model;
};

// The idle limit runs while the caller does not take the screen.
TEST_F(StalledOutput, TheIdleLimitEndsTheWaitAndTheFarewellIsNotWaitedFor) {
    kit::Terminal terminal(in[0], out[1], kit::Charset::utf8, model,
                           {kit::ControlKeys::keys, kit::HangUp::ends_the_input, 1s});
    const auto start = clock_type::now();
    EXPECT_THROW(terminal.next_key(), kit::EndOfInput);
    EXPECT_GE(clock_type::now() - start, 900ms);
    EXPECT_LT(clock_type::now() - start, 3s);
    EXPECT_TRUE(blocking());
    const auto restoring = clock_type::now();
    terminal.restore();  // an ordinary farewell would wait a second for room
    EXPECT_LT(clock_type::now() - restoring, 500ms);
    EXPECT_TRUE(blocking());
}

TEST_F(StalledOutput, AHangUpEndsTheWaitAtOnce) {
    kit::Terminal terminal(in[0], out[1], kit::Charset::utf8, model,
                           {kit::ControlKeys::keys, kit::HangUp::ends_the_input});
    std::thread hang_up([] {
        std::this_thread::sleep_for(200ms);
        kill(getpid(), SIGHUP);
    });
    const auto start = clock_type::now();
    EXPECT_THROW(terminal.present(), kit::EndOfInput);
    EXPECT_LT(clock_type::now() - start, 3s);
    hang_up.join();
    EXPECT_THROW(terminal.present(), kit::EndOfInput);  // no more waits once the caller is gone
    EXPECT_TRUE(blocking());
}

// A reader that comes back gets the whole frame and the farewell, in order.
TEST_F(StalledOutput, AReaderThatResumesGetsTheWholeFrame) {
    std::string got;
    std::thread reader([&] {
        std::this_thread::sleep_for(200ms);
        char buffer[4096];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
            got.append(buffer, static_cast<size_t>(n));
    });
    {
        kit::Terminal terminal(in[0], out[1], kit::Charset::utf8, model);
        terminal.present();
        terminal.restore();
    }
    EXPECT_TRUE(blocking());
    close(out[1]);
    out[1] = -1;
    reader.join();
    const auto frame = got.find("a frame to show");
    ASSERT_NE(frame, std::string::npos);
    EXPECT_EQ(got.find_first_not_of('q'), got.find('\x1b'));  // the queue, then our bytes
    const std::string farewell = "\x1b[0m\x1b[?25h\x1b[25H";
    EXPECT_EQ(got.substr(got.size() - farewell.size()), farewell);
}

}  // namespace
