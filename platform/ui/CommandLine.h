#pragma once
// The command line as a program declares it, beside its dialog template: each option fills a
// control of the main window as if typed, or presses one of its buttons. --help and --version
// come with every program, and the toolkit's own options (-platform, -display, ...) pass
// through to it. Parsing needs no window and no display.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class OptionEffect {
  FillAddress,  // the value goes into an IP address control; four numbers from 0 to 255
  FillText,     // the value goes into a field exactly as given
  Press,        // the button is pressed once the window is shown
  Setting,      // kept for the program and the layer to read; fills nothing
};

struct CommandLineOption {
  const char* name;       // "--port"
  const char* valueName;  // "N" for an option that takes a value, null for one that does not
  OptionEffect effect;
  int controlId;
  const char* help;  // one line for --help
  // Checks a value when the command line is read: false, with the problem in one line, rejects it.
  // Null when any value will do.
  bool (*check)(const std::string& value, std::string& problem) = nullptr;
  // How the error line starts when check refuses a value: "cannot read profile" gives
  // "cannot read profile 'F': <problem>". Null for the usual "bad value 'V' for --name: <problem>".
  const char* refusal = nullptr;
};

struct StartInput;

struct CommandLineSyntax {
  const char* version = nullptr;  // for --version
  const char* summary = nullptr;  // what the program does, for --help
  const CommandLineOption* options = nullptr;
  std::size_t optionCount = 0;
  // Checks the settings given together, once each alone has passed: the problem in one line, or
  // empty. Null when none go together.
  std::string (*checkSettings)(const std::vector<StartInput>& settings) = nullptr;
};

struct StartInput {
  const CommandLineOption* option;
  std::string value;  // empty for a press
};

struct ParsedCommandLine {
  enum class Request { Run, Help, Version, Error };
  Request request = Request::Run;
  std::string error;  // the problem in one line, for Request::Error
  // The fills in the order given, then each press once, in the order given.
  std::vector<StartInput> inputs;
  // The settings given, in the order given; a flag's value is empty.
  std::vector<StartInput> settings;
  // The program's name and the toolkit's options, null-terminated, for the toolkit to read.
  std::vector<char*> toolkitArguments;
};

// Stops at the first --help, --version or error, as getopt does.
ParsedCommandLine ParseCommandLine(const CommandLineSyntax& syntax, int argc, char** argv);

// Four decimal numbers from 0 to 255 joined by dots, and nothing else.
bool IsDottedAddress(const std::string& text);

// The file name of argv[0] without folder and extension: what the user calls the program.
std::string ProgramName(const char* argv0);

// The value of a setting given for this run (the entry point keeps the parsed settings; a test
// may set its own); null when it was not given.
const std::string* CommandLineSetting(std::string_view name);
void SetCommandLineSettings(std::vector<StartInput> settings);

std::string UsageText(const CommandLineSyntax& syntax, const std::string& program);

// Answers --help (stdout, 0), --version (stdout, 0) or an error (stderr, 2) on the terminal.
int AnswerOnTerminal(const ParsedCommandLine& parsed, const CommandLineSyntax& syntax, const std::string& program);
