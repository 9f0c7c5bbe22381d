// A TCP connection over the loopback interface, as a caller reaches a board: one end for the
// caller, one for the board, and a way to reset either.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testutil {

struct Connection {
    int caller = -1;
    int board = -1;
};

inline Connection loopback_connection() {
    Connection c;
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(listener, 1), 0);
    EXPECT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    c.caller = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(connect(c.caller, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    c.board = accept(listener, nullptr, nullptr);
    EXPECT_GE(c.board, 0);
    close(listener);
    return c;
}

// Closes one end so that the other sees the connection reset, not an orderly end.
inline void reset_and_close(int fd) {
    const linger reset{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(fd);
}

}  // namespace testutil
