// The pure rules of the setup screens: printed numbers, the moves-per-day entry, the first
// number of sysop.dat, the replace-question key and the listed file name.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "caretaker/shell/setup_rules.h"
#include "kit/upper_case.h"

namespace {

using caretaker::first_number;
using caretaker::gather_first_field;
using caretaker::moves_entry;
using caretaker::printed_moves;

TEST(PrintedMoves, SignPlaceDigitsFractionAndOneBlank) {
    EXPECT_EQ(printed_moves(25.0f), " 25 ");
    EXPECT_EQ(printed_moves(12.5f), " 12.5 ");
    EXPECT_EQ(printed_moves(12.3f), " 12.3 ");  // the single, not its double expansion
    EXPECT_EQ(printed_moves(98.75f), " 98.75 ");
    EXPECT_EQ(printed_moves(-0.5f), "-0.5 ");
    EXPECT_EQ(printed_moves(1e7f), " 10000000 ");
}

TEST(MovesEntry, TakesTheLeadingNumberFrom10To99) {
    const struct {
        const char* typed;
        std::optional<float> stored;
    } cases[] = {
        {"10", 10.0f},    {"99", 99.0f},    {"9", {}},       {"100", {}},     {"", {}},
        {"abc", {}},      {"25xyz", 25.0f}, {"12.5", 12.5f}, {" 25", 25.0f},  {"+20", 20.0f},
        {"2e1", 20.0f},   {"0x14", 20.0f},  {"9.99", {}},    {"99.01", {}},   {"99.0", 99.0f},
        {"-50", {}},      {"nan", {}},      {"inf", {}},     {"1e999", {}},   {"x25", {}},
        {"25 30", 25.0f}, {"10.", 10.0f},   {".5e2", 50.0f}, {"12,5", 12.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(moves_entry(c.typed), c.stored) << '"' << c.typed << '"';
}

TEST(SysopFile, FirstNumberEndsAtABlankACommaOrTheLineEnd) {
    const struct {
        std::string text;
        std::optional<float> number;
        bool complete;
    } cases[] = {
        {" 25 \r\n", 25.0f, true},
        {"25", 25.0f, false},  // at the end of the file the number ends too
        {"\r\n  30 \r\n", 30.0f, true},
        {"40,50\r\n", 40.0f, true},
        {" 12.5 \r\n", 12.5f, true},
        {"-7\n", -7.0f, true},
        {"abc\r\n", 0.0f, true},
        {",25", 0.0f, true},
        {"25xyz 30", 25.0f, true},
        {"", {}, false},
        {"   \r\n\r\n ", {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(first_number(c.text), c.number) << '"' << c.text << '"';
        // Gathered in one piece, or a byte at a time as the file is read.
        std::string whole, bytewise;
        EXPECT_EQ(gather_first_field(whole, c.text), c.complete) << '"' << c.text << '"';
        bool complete = false;
        for (std::size_t i = 0; i < c.text.size() && !complete; ++i)
            complete = gather_first_field(bytewise, c.text.substr(i, 1));
        EXPECT_EQ(complete, c.complete) << '"' << c.text << '"';
        EXPECT_EQ(whole, bytewise) << '"' << c.text << '"';
        EXPECT_EQ(first_number(whole), c.number) << '"' << c.text << '"';
    }
    // Beyond the range of a single the value is infinite, not undefined.
    EXPECT_EQ(first_number("1e300"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(first_number("-1e300"), -std::numeric_limits<float>::infinity());
}

TEST(SysopFile, HoldsThePrintedNumberAndCrLf) {
    EXPECT_EQ(caretaker::sysop_file_text(25.0f), std::string(" 25 \r\n"));
    EXPECT_EQ(caretaker::sysop_file_text(12.5f), std::string(" 12.5 \r\n"));
    EXPECT_EQ(caretaker::sysop_file_text(99.0f), std::string(" 99 \r\n"));
}

TEST(ModuleList, SlotKeysAndListedNames) {
    for (char key = '1'; key <= '9'; ++key) EXPECT_EQ(caretaker::slot_from_key(key), key - '0');
    for (char key : std::string("0aA \r\x1b-"))
        EXPECT_EQ(caretaker::slot_from_key(key), std::nullopt) << int(key);
    EXPECT_EQ(kit::upper_case("morvakia.exe"), "MORVAKIA.EXE");
    EXPECT_EQ(kit::upper_case("d\x84n 1.b~t "), "D\x84N 1.B~T ");
}

}  // namespace
