/*
 * Builds the text to store from a typed line and picks the marker for the edit bar, from the
 * arguments alone.
 */
#include "caretaker/messages/line_rules.h"

namespace caretaker::messages {

std::string stored_text(TextRule rule, std::string_view typed, std::string_view replaced) {
    typed = typed.substr(0, 75);
    switch (rule) {
        case TextRule::news_mark:
            return "> " + std::string(typed.substr(0, 73));
        case TextRule::as_typed:
            return std::string(typed);
        case TextRule::by_first_character:
            if (replaced.starts_with('>')) return "> " + std::string(typed.substr(0, 73));
            // No blank follows the dash, so this gives at most 74 characters, where the "> " form
            // gives up to 75.
            if (replaced.starts_with('-')) return "-" + std::string(typed.substr(0, 73));
            return std::string(typed);
    }
    return std::string(typed);
}

char edit_marker(TextRule rule, std::string_view replaced) {
    if (rule == TextRule::news_mark) return '>';
    if (replaced.starts_with('>') || replaced.starts_with('-')) return replaced[0];
    return 0;
}

}  // namespace caretaker::messages
