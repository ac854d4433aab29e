// Parsing the command line before the toolkit starts, so that --help, --version and mistakes
// are answered without a display.
#include "platform/ui/CommandLine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/ui/capture/MemoryLimit.h"
#include "platform/text/SendSettings.h"
#include "platform/text/SplitSpec.h"

namespace {

// takesValue tells ParseCommandLine whether the argument after the option belongs to it.
struct ToolkitOption {
  std::string_view name;  // without its dashes
  bool takesValue;
};

// The options Qt reads itself (QGuiApplication, QApplication and the xcb platform). Qt accepts
// each with one dash or two, and a few as -name=value.
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"session", true},
    {"display", true},
    {"geometry", true},
    {"title", true},
    {"icon", true},
    {"name", true},
    {"visual", true},
    {"style", true},
    {"stylesheet", true},
    {"reverse", false},
    {"widgetcount", false},
    {"sync", false},
    {"nograb", false},
    {"dograb", false},
    {"testability", false},
    {"qmljsdebugger", false},
};

// The window's size and place given to the toolkit (-geometry, -qwindowgeometry): kept as a
// setting too, since the toolkit applies it only as the window is shown, over anything the layer
// restored, and says nothing of it.
constexpr CommandLineOption kToolkitGeometry = {"-geometry", "GEOMETRY", OptionEffect::Setting, 0, nullptr};

bool PlacesTheWindow(const ToolkitOption& option) { return option.name == "geometry" || option.name == "qwindowgeometry"; }

// Strips one dash or two and cuts at the equals sign, so "-style", "--style" and "--style=x" all
// look up "style". Null for an argument without a dash and for a name not in the table.
const ToolkitOption* FindToolkitOption(std::string_view argument) {
  if (!argument.starts_with('-')) return nullptr;
  argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
  const std::string_view name = argument.substr(0, argument.find('='));
  for (const ToolkitOption& option : kToolkitOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// The problem named from its pieces, appended in order.
ParsedCommandLine Failed(std::initializer_list<std::string_view> pieces) {
  ParsedCommandLine parsed;
  parsed.request = ParsedCommandLine::Request::Error;
  for (const std::string_view piece : pieces) parsed.error += piece;
  return parsed;
}

// A result that carries only the request; whatever was parsed before it is left out.
ParsedCommandLine Answered(ParsedCommandLine::Request request) {
  ParsedCommandLine parsed;
  parsed.request = request;
  return parsed;
}

// Only tests the value; the ending it parses is dropped, and the setting keeps the text. The
// problem lists the accepted names, to follow the colon in "bad value 'x' for --line-ending: ".
bool CheckLineEnding(const std::string& value, std::string& problem) {
  LineEnding ending;
  if (ParseLineEnding(value, ending)) return true;
  problem = "none, lf, crlf or cr";
  return false;
}

// ParseSplitSpec words the problem itself. Its choice is dropped here, as the setting keeps the
// text.
bool CheckSplit(const std::string& value, std::string& problem) { return ParseSplitSpec(value, &problem).has_value(); }

// The options every program of the layer has besides --help and --version: settings the layer
// reads itself.
constexpr CommandLineOption kCommonOptions[] = {
    {"--log", "FILE", OptionEffect::Setting, 0, "append every received and log line to FILE as it arrives"},
    {"--capture", "FILE", OptionEffect::Setting, 0, "write what each connection read and sent to FILE (pcap)"},
    {"--max-memory", "SIZE", OptionEffect::Setting, 0,
     "pause reading when the lists hold SIZE bytes (512M, 2G; default: half the free memory)", CheckMemorySize},
    {"--line-ending", "ENDING", OptionEffect::Setting, 0, "end every sent text with none, lf, crlf or cr",
     CheckLineEnding},
    {"--escapes", nullptr, OptionEffect::Setting, 0, "read \\n \\r \\t \\0 \\\\ \\xHH in sent text as bytes"},
    {"--send-hex", nullptr, OptionEffect::Setting, 0, "read sent text as hex pairs (0D 0A or 0d0a) of bytes"},
    {"--enter-sends", nullptr, OptionEffect::Setting, 0, "Enter in the send field presses Send"},
    {"--hex", nullptr, OptionEffect::Setting, 0, "show received bytes as hex pairs and dotted text"},
    {"--milliseconds", nullptr, OptionEffect::Setting, 0, "stamp list lines [HH:MM:SS.mmm]"},
    {"--split", "SPEC", OptionEffect::Setting, 0,
     "one row a message: read, delimiter:HEX, length:OFFSET:SIZE:ENDIAN:ADJUST, fixed:N, pause:MS", CheckSplit},
};

// The settings of this run. CommandLineSetting hands out pointers into this vector, and each entry
// points to its option, so the option tables must live as long as the entries do.
std::vector<StartInput> g_settings;

// The program's own options first, then the layer's, as --help lists them.
std::array<std::span<const CommandLineOption>, 2> OptionTables(const CommandLineSyntax& syntax) {
  // These are views, not copies: FindOption returns pointers into the tables themselves, which
  // ParseCommandLine stores and compares.
  return {std::span<const CommandLineOption>(syntax.options, syntax.optionCount), std::span(kCommonOptions)};
}

// The program's option of that name, or else the layer's.
const CommandLineOption* FindOption(const CommandLineSyntax& syntax, std::string_view name) {
  // ParseCommandLine passes an empty name for an argument without two dashes, so "-log" is never
  // taken for "--log".
  if (name.empty()) return nullptr;
  for (const std::span<const CommandLineOption> table : OptionTables(syntax)) {
    for (const CommandLineOption& option : table) {
      if (name == option.name) return &option;
    }
  }
  return nullptr;
}

}  // namespace

// Null means the option was not given. One without a value yields a pointer to an empty string, so
// test the pointer, not the text. The name includes its dashes, and the toolkit's geometry is
// found as "-geometry" whichever way it was typed. The pointer holds until SetCommandLineSettings
// is called again.
const std::string* CommandLineSetting(std::string_view name) {
  const std::string* value = nullptr;
  // The last one given counts, as with any repeated option.
  for (const StartInput& setting : g_settings) {
    if (name == setting.option->name) value = &setting.value;
  }
  return value;
}

void SetCommandLineSettings(std::vector<StartInput> settings) { g_settings = std::move(settings); }

// True for exactly four groups of one to three digits, each at most 255, joined by single dots
// with nothing before or after.
bool IsDottedAddress(const std::string& text) {
  int fields = 0;
  std::size_t i = 0;
  while (true) {
    const std::size_t start = i;
    unsigned value = 0;
    // Stopping after three digits keeps value at 999 or less, so it cannot overflow. A fourth
    // digit then stands where a dot or the end must be, and the text is refused.
    while (i < text.size() && i - start < 3 && text[i] >= '0' && text[i] <= '9') {
      value = value * 10 + static_cast<unsigned>(text[i] - '0');
      ++i;
    }
    if (i == start || value > 255) return false;
    // The text must end with the fourth number: "1.2.3.4." fails here.
    if (++fields == 4) return i == text.size();
    if (i == text.size() || text[i] != '.') return false;
    ++i;
  }
}

// One pass from left to right, where the first mistake, --help or --version ends the parse. The
// layer's and the program's options are looked up before the toolkit's, whose arguments are
// collected for Qt. The result keeps pointers into argv and into the option tables, so both must
// outlive it.
ParsedCommandLine ParseCommandLine(const CommandLineSyntax& syntax, int argc, char** argv) {
  ParsedCommandLine parsed;
  // Buttons wait here and join the inputs only after the loop, so every field is filled before a
  // button is pressed, in whatever order the options were typed.
  std::vector<StartInput> presses;
  if (argc > 0) parsed.toolkitArguments.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.starts_with("--") ? argument.substr(0, equals) : std::string_view();
    if (name == "--help" || name == "--version") {
      if (equals != std::string_view::npos) return Failed({"option '", name, "' takes no value"});
      return Answered(name == "--help" ? ParsedCommandLine::Request::Help : ParsedCommandLine::Request::Version);
    }
    if (const CommandLineOption* ours = FindOption(syntax, name)) {
      if (!ours->valueName) {
        if (equals != std::string_view::npos) return Failed({"option '", name, "' takes no value"});
        // A button named twice is pressed once. Options are compared by address, since each has
        // one entry in its table.
        const bool pressedAlready = std::any_of(presses.begin(), presses.end(),
                                                [&](const StartInput& press) { return press.option == ours; });
        if (ours->effect == OptionEffect::Setting) {
          parsed.settings.push_back({ours, {}});
        } else if (!pressedAlready) {
          presses.push_back({ours, {}});
        }
        continue;
      }
      std::string value;
      if (equals != std::string_view::npos) {
        // Only the first equals sign separates, so "--log=a=b" names the file "a=b", and "--log="
        // gives an empty value.
        value = argument.substr(equals + 1);
      } else if (i + 1 < argc) {
        // The next argument is taken whatever it looks like: "--log --hex" logs to a file named
        // "--hex".
        value = argv[++i];
      } else {
        return Failed({"option '", name, "' needs a value (", ours->valueName, ")"});
      }
      if (ours->effect == OptionEffect::FillAddress && !IsDottedAddress(value)) {
        return Failed({"bad address '", value, "' for ", name, ": four numbers from 0 to 255 joined by dots"});
      }
      std::string problem;
      if (ours->check && !ours->check(value, problem)) {
        // An option may bring its own opening words for a refusal; otherwise the general "bad
        // value" is used.
        if (ours->refusal) return Failed({ours->refusal, " '", value, "': ", problem});
        return Failed({"bad value '", value, "' for ", name, ": ", problem});
      }
      (ours->effect == OptionEffect::Setting ? parsed.settings : parsed.inputs).push_back({ours, std::move(value)});
      continue;
    }
    if (const ToolkitOption* toolkit = FindToolkitOption(argument)) {
      parsed.toolkitArguments.push_back(argv[i]);
      std::string value = equals == std::string_view::npos ? std::string() : std::string(argument.substr(equals + 1));
      if (toolkit->takesValue && equals == std::string_view::npos) {
        if (i + 1 >= argc) return Failed({"option '", argument, "' needs a value"});
        // The value has to be consumed together with its option, or the next turn of the loop
        // would refuse it as an unexpected argument.
        value = argv[++i];
        parsed.toolkitArguments.push_back(argv[i]);
      }
      // The toolkit still gets its arguments; this is a second record of the same value, for
      // CommandLineSetting to find.
      if (PlacesTheWindow(*toolkit)) parsed.settings.push_back({&kToolkitGeometry, std::move(value)});
      continue;
    }
    // A lone "-" names no option, so it is reported as an unexpected argument instead.
    if (argument.starts_with('-') && argument != "-") return Failed({"unknown option '", argument, "'"});
    return Failed({"unexpected argument '", argument, "'"});
  }
  // Runs after the loop because it judges the settings together, when all are known. An empty
  // string means no objection.
  if (syntax.checkSettings) {
    if (std::string problem = syntax.checkSettings(parsed.settings); !problem.empty()) return Failed({problem});
  }
  parsed.inputs.insert(parsed.inputs.end(), presses.begin(), presses.end());
  // The list ends with a null as argv does, so the number of arguments is one less than its size.
  parsed.toolkitArguments.push_back(nullptr);
  return parsed;
}

// The file name without its directory and last extension: "bin/tool.x" gives "tool". The test for
// dot > 0 keeps a name that starts with its only dot, such as ".tool", from becoming empty. A null
// argv0 gives an empty name.
std::string ProgramName(const char* argv0) {
  std::string_view path = argv0 ? argv0 : "";
  path.remove_prefix(path.find_last_of('/') == std::string_view::npos ? 0 : path.find_last_of('/') + 1);
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  return std::string(path);
}

// Collects all lines first, since the help column depends on the longest option among them.
std::string UsageText(const CommandLineSyntax& syntax, const std::string& program) {
  struct Line {
    std::string left;
    std::string help;
  };
  std::vector<Line> lines;
  for (const std::span<const CommandLineOption> table : OptionTables(syntax)) {
    for (const CommandLineOption& option : table) {
      std::string left = option.name;
      if (option.valueName) left += std::string(" ") + option.valueName;
      lines.push_back({left, option.help});
    }
  }
  lines.push_back({"--help", "show this help and exit"});
  lines.push_back({"--version", "show the version and exit"});
  std::size_t width = 0;
  for (const Line& line : lines) width = std::max(width, line.left.size());

  std::string text = "Usage: " + program + " [OPTION]...\n";
  if (syntax.summary) text += std::string(syntax.summary) + "\n";
  text += "\nOptions:\n";
  for (const Line& line : lines) {
    // Pads to two blanks past the longest option: with a width of 20, an option of 5 characters
    // gets 17 blanks, and the help starts after 24 characters, as on every other line.
    text += "  " + line.left + std::string(width - line.left.size() + 2, ' ') + line.help + "\n";
  }
  text +=
      "\nThe fields are filled as if typed, and a button is pressed once the window is shown.\n"
      "Qt's own options (-platform, -display, -style, ...) are accepted as well.\n";
  return text;
}

// Returns the exit status: 0 for an answer, 2 for a mistake, which goes to stderr so that stdout
// carries only what was asked for. Run prints nothing and also gives 0, so the caller must look at
// the request, not the status, to know whether to go on.
int AnswerOnTerminal(const ParsedCommandLine& parsed, const CommandLineSyntax& syntax, const std::string& program) {
  switch (parsed.request) {
    case ParsedCommandLine::Request::Help:
      std::fputs(UsageText(syntax, program).c_str(), stdout);
      return 0;
    case ParsedCommandLine::Request::Version:
      std::printf("%s %s\n", program.c_str(), syntax.version ? syntax.version : "");
      return 0;
    case ParsedCommandLine::Request::Error:
      std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.c_str(), parsed.error.c_str(), program.c_str());
      return 2;
    case ParsedCommandLine::Request::Run: break;
  }
  return 0;
}
