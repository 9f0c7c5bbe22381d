// The seams of the records layer, for tests only: of the programs' code, only records/ itself
// includes this. `before_last_look` lets a test act inside a rewrite; the system calls have
// their seam in files/testing/seams.h.
#pragma once

namespace records {

// Called, when set, inside rewrite_records just before the last look for appended records.
extern void (*before_last_look)();

}  // namespace records
