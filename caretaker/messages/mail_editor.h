// The mail editor: a nine-row list of the messages of mail.dat (To, From and number), a
// read view of one message, and the pack, which rewrites mail.dat without the messages whose
// To field is blank. "8" on the first message wraps to the last. Returns on X, or after
// "No Mail to Edit" when there are no messages.
#pragma once

namespace caretaker::messages {

void mail_editor();

}  // namespace caretaker::messages
