// Preloaded into a program under test (LD_PRELOAD): opening the file named in
// ORVANE_FAULT_FILE throws std::logic_error, as a programming fault would, from inside the
// program's own call. Every other open goes on to the C library's.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

#include <stdexcept>

namespace {

using Open = int (*)(int, const char*, int, ...);

int forward(const char* symbol, int dir, const char* path, int flags, mode_t mode) {
    const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, symbol));
    return real(dir, path, flags, mode);
}

void plant(const char* path) {
    const char* name = getenv("ORVANE_FAULT_FILE");
    if (name && path && strcmp(path, name) == 0)
        throw std::logic_error("a fault planted by the test");
}

mode_t mode_of(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

}  // namespace

extern "C" int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    plant(path);
    return forward("openat", dir, path, flags, mode);
}

extern "C" int openat64(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    plant(path);
    return forward("openat64", dir, path, flags, mode);
}
