// Bytes written to the terminal for one highlight move ("2") on the list screens of the line
// editors and the mail editor, beside the least the move can cost. Prints figures; asserts
// nothing.
#include <cstdio>
#include <functional>
#include <string>

#include "caretaker/messages/line_editor.h"
#include "caretaker/messages/mail_editor.h"
#include "kit/console.h"
#include "kit/present.h"
#include "records/mail.h"
#include "records/text_line.h"
#include "util/least_cost.h"
#include "util/record_layouts.h"
#include "util/temp_dir.h"

namespace {

// The model as the editor leaves it after the keys, waiting for the next one.
kit::Screen after(const std::function<void()>& editor, const std::string& keys) {
    kit::screen = kit::Screen{};
    kit::ScriptedKeys script(keys);
    kit::set_key_source(&script);
    try {
        editor();
    } catch (const kit::ScriptEnd&) {
    }
    kit::set_key_source(nullptr);
    return kit::screen;
}

void measure(const char* name, const std::function<void()>& editor, const std::string& before) {
    const kit::Screen from = after(editor, before);
    const kit::Screen to = after(editor, before + "2");
    for (kit::Charset charset : {kit::Charset::utf8, kit::Charset::cp437}) {
        kit::Shown shown;
        kit::present(shown, from, charset);
        const std::size_t least = testutil::least_cost(shown, to, charset);
        const std::size_t bytes = kit::present(shown, to, charset).size();
        std::printf("%-28s %-5s highlight move %4zu bytes, least %4zu (%.2fx)\n", name,
                    charset == kit::Charset::utf8 ? "utf8" : "cp437", bytes, least,
                    static_cast<double>(bytes) / static_cast<double>(least));
    }
}

}  // namespace

int main() {
    testutil::TempDir dir;
    testutil::copy_installation_files(dir.path());
    testutil::InDirectory in_dir(dir.path());
    for (int i = 1; i <= 20; ++i) {
        const std::string n = std::to_string(i);
        records::append_line("wall.dat", "-~2Wall line " + n + ": ~9the troll came back to town");
        records::Mail m;
        m.to = "PLAYER " + n;
        m.from = "~5SENDER " + n;
        records::RecordFile mail("mail.dat", records::Mail::size);
        mail.write(mail.count() + 1, testutil::mail_bytes(m));
    }
    using namespace caretaker::messages;
    measure("wall list, row 1 to 2", wall_editor, "");
    measure("wall list, scrolling", wall_editor, "222222222");
    measure("mail list, row 1 to 2", mail_editor, "");
    measure("mail list, scrolling", mail_editor, "222222222");
    return 0;
}
