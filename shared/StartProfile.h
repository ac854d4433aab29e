#pragma once
// --profile FILE, both programs: the file is read and every section it holds checked when the
// command line is read, so a profile that cannot be used ends the start with its reason and no
// window opens; once the window is up, its sections apply for the run and nothing is saved.
#include <string>

class CAutoReplies;

// The check of the option's value (CommandLineOption::check): false with the reason, which names
// its place in the file ("replies[2].pattern: Bad hex at character 4: 0").
bool CheckProfileOption(const std::string& path, std::string& problem);

// The sections of --profile's file, if it was given: Receive Message's and the send field's
// choices for the run, and the replies (which turns Reply Automatically on). The reason, empty
// when it applied (or none was given).
std::string ApplyProfileOption(CAutoReplies& replies);
