// The screen routines every screen of the module shares: the title block, the rule, the
// [MORE] prompt, the key reader, the name display, and printed numbers.
#pragma once

#include <string_view>

#include "morvakia/rules.h"
#include "morvakia/visit.h"

namespace morvakia {

void colour(int fg);  // the foreground on background 0
void line_break();
void text(std::string_view s);      // plain text in the current colours
void coloured(std::string_view s);  // text with colour codes
void number(Whole v);

// The screen cleared, a red rule, the module's name, a red rule; the next line is line 4.
void title_block();
// 79 "═" in `fg` (the cursor stays in column 80), then colour 2.
void rule(int fg);
void more_prompt();
// Waits for one key and returns it in upper case: the key of the choice that follows, and of
// no other (a key that answers a [MORE] is never looked at again).
char key_reader();
void name_display(const Visit& visit);

}  // namespace morvakia
