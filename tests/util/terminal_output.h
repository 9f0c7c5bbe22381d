// Runs one screen on the real terminal code, the keys coming from a pipe and the output going
// to a file: the bytes the screen sent, every frame and the farewell included. Header only:
// it needs the kit, which the programs' test targets link.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include "kit/console.h"
#include "kit/terminal.h"

namespace testutil {

// The bytes the terminal received while `screen` ran on `keys` (from a fresh model) until the
// keys ran out or it returned.
template <typename Screen>
std::string sent_to_terminal(Screen&& screen, const std::string& keys, kit::Charset charset) {
    int in[2];
    if (pipe(in) != 0) return "(no pipe)";
    if (write(in[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        return "(keys not written)";
    close(in[1]);
    std::FILE* out = std::tmpfile();
    kit::screen = kit::Screen{};
    kit::last_key.clear();
    {
        kit::Terminal terminal(in[0], fileno(out), charset, kit::screen);
        kit::set_key_source(&terminal);
        try {
            screen();
        } catch (const kit::EndOfInput&) {
        } catch (...) {
            kit::set_key_source(nullptr);
            close(in[0]);
            std::fclose(out);
            throw;
        }
        kit::set_key_source(nullptr);
        terminal.restore();
    }
    close(in[0]);
    std::string bytes;
    std::rewind(out);
    char block[4096];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, out)) > 0;) bytes.append(block, n);
    std::fclose(out);
    return bytes;
}

}  // namespace testutil
