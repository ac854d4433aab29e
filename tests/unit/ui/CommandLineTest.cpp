// The command line's option table: what each kind of option asks of the window, what is left for
// the toolkit, and the mistakes that stop the program before it opens a window.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/ui/CommandLine.h"

namespace {

// The ids only have to differ, so that the expected strings show which option an input came from.
constexpr int kAddressId = 11, kPortId = 12, kButtonId = 13;

// The second column names the value in the usage text and in "needs a value (N)"; it is null for
// an option that takes none. The effect also decides what the parser checks: an address is judged
// while parsing, whereas the port's text is passed on as typed.
constexpr CommandLineOption kOptions[] = {
    {"--address", "A", OptionEffect::FillAddress, kAddressId, "the address"},
    {"--port", "N", OptionEffect::FillText, kPortId, "the port"},
    {"--listen", nullptr, OptionEffect::Press, kButtonId, "press the button"},
};
constexpr CommandLineSyntax kSyntax = {"9.8.7.6", "A program for tests.", kOptions, std::size(kOptions)};

using Request = ParsedCommandLine::Request;

// Holds the arguments for as long as the parse result points into them.
struct Line {
  // The program name goes in before any pointer is taken, because inserting moves the strings and
  // would leave earlier pointers dangling. After that, storage must not change.
  explicit Line(std::vector<std::string> words) : storage(std::move(words)) {
    storage.insert(storage.begin(), "/usr/bin/kestrane");
    for (std::string& word : storage) pointers.push_back(word.data());
    parsed = ParseCommandLine(kSyntax, static_cast<int>(pointers.size()), pointers.data());
  }
  // The inputs as "id=value" (or "id pressed"), in the order they are applied.
  std::vector<std::string> Inputs() const {
    std::vector<std::string> inputs;
    for (const StartInput& input : parsed.inputs) {
      inputs.push_back(std::to_string(input.option->controlId) +
                       (input.option->effect == OptionEffect::Press ? " pressed" : "=" + input.value));
    }
    return inputs;
  }
  // The closing null pointer is turned into "(end)", so comparisons also prove that the list is
  // terminated the way argv is.
  std::vector<std::string> ToolkitArguments() const {
    std::vector<std::string> arguments;
    for (char* argument : parsed.toolkitArguments) arguments.push_back(argument ? argument : "(end)");
    return arguments;
  }
  // Declared ahead of the pointers and the parse result, so it is destroyed after them.
  std::vector<std::string> storage;
  std::vector<char*> pointers;
  ParsedCommandLine parsed;
};

using Words = std::vector<std::string>;

TEST(CommandLine, EachKindOfOptionBecomesItsInputFillsFirstThenEachPressOnce) {
  struct Case {
    const char* name;
    Words words;
    Words inputs;
  };
  const std::string address = std::to_string(kAddressId), port = std::to_string(kPortId);
  const std::string pressed = std::to_string(kButtonId) + " pressed";
  // Fills come before presses whatever the typed order, so "--listen --port 7000" gives "12=7000"
  // and then "13 pressed". Repeated fills all stay, in order, but a repeated press is merged into
  // one. The word after an option that needs a value is taken as it stands, so "--port --listen"
  // fills the field with "--listen" and presses nothing.
  const Case cases[] = {
      {"nothing", {}, {}},
      {"an address", {"--address", "10.0.0.255"}, {address + "=10.0.0.255"}},
      {"a port", {"--port", "7000"}, {port + "=7000"}},
      {"a press", {"--listen"}, {pressed}},
      {"value after =", {"--port=7000", "--address=0.0.0.0"}, {port + "=7000", address + "=0.0.0.0"}},
      {"press given first", {"--listen", "--port", "7000"}, {port + "=7000", pressed}},
      {"pressed twice, once", {"--listen", "--listen"}, {pressed}},
      {"filled twice, as typed twice", {"--port", "1", "--port", "2"}, {port + "=1", port + "=2"}},
      {"a value that looks like an option", {"--port", "--listen"}, {port + "=--listen"}},
  };
  for (const Case& c : cases) {
    const Line line(c.words);
    EXPECT_EQ(line.parsed.request, Request::Run) << c.name << ": " << line.parsed.error;
    EXPECT_EQ(line.Inputs(), c.inputs) << c.name;
    // The program's own options never reach the toolkit; just the program name and the terminator
    // remain.
    EXPECT_EQ(line.ToolkitArguments(), (Words{"/usr/bin/kestrane", "(end)"})) << c.name;
  }
}

TEST(CommandLine, TheLayersSettingsAreKeptApartFromTheInputsAndReadByName) {
  const Line line({"--log", "/tmp/a.log", "--port", "1", "--max-memory=512M", "--log", "/tmp/b.log"});
  ASSERT_EQ(line.parsed.request, Request::Run) << line.parsed.error;
  EXPECT_EQ(line.Inputs(), (Words{std::to_string(kPortId) + "=1"}));
  // Both --log entries are kept, hence three settings for two names. The choice of the last one is
  // made at look-up, not while parsing.
  ASSERT_EQ(line.parsed.settings.size(), 3u);
  // From here the settings are held outside the parse result, and CommandLineSetting answers from
  // them by name.
  SetCommandLineSettings(line.parsed.settings);
  ASSERT_NE(CommandLineSetting("--log"), nullptr);
  EXPECT_EQ(*CommandLineSetting("--log"), "/tmp/b.log") << "the last one given counts";
  EXPECT_EQ(*CommandLineSetting("--max-memory"), "512M");
  // An empty list clears what was set, so the look-up below finds nothing and later tests start
  // without these settings.
  SetCommandLineSettings({});
  EXPECT_EQ(CommandLineSetting("--log"), nullptr);
}

TEST(CommandLine, ThePortTextGoesToTheFieldUnchanged) {
  // The window's own exchange judges the port, as it judges a typed one.
  for (const std::string text : {" 80 ", "80x", "-1", "99999999999", "", "\xc3\xa9"}) {
    const Line line({"--port", text});
    ASSERT_EQ(line.parsed.request, Request::Run) << text;
    ASSERT_EQ(line.parsed.inputs.size(), 1u) << text;
    EXPECT_EQ(line.parsed.inputs[0].value, text);
  }
}

TEST(CommandLine, HelpAndVersionAnswerWhateverElseIsGiven) {
  EXPECT_EQ(Line({"--help"}).parsed.request, Request::Help);
  EXPECT_EQ(Line({"--version"}).parsed.request, Request::Version);
  // Parsing stops at --help, so the unknown option after it is never reported. With the order
  // reversed the error wins, as the "--port 1 --bogus --help" row of the next test shows.
  EXPECT_EQ(Line({"--listen", "--help", "--bogus"}).parsed.request, Request::Help) << "the first one decides";
  // "offscreen" has to be consumed as the value of -platform; otherwise it would be an unexpected
  // argument before --version is reached.
  EXPECT_EQ(Line({"-platform", "offscreen", "--version"}).parsed.request, Request::Version);
}

TEST(CommandLine, MistakesAreNamedInOneLine) {
  struct Case {
    Words words;
    std::string error;
  };
  // Names must match in full, so --addr is unknown rather than short for --address. A value joined
  // with '=' to an option that takes none is an error, even for --help. The memory size has two
  // separate failures: text that is no size, and a size below the 16M minimum.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--addr", "1.2.3.4"}, "unknown option '--addr'"},
      {{"file.txt"}, "unexpected argument 'file.txt'"},
      {{"--port"}, "option '--port' needs a value (N)"},
      {{"--listen", "--address"}, "option '--address' needs a value (A)"},
      {{"--listen=yes"}, "option '--listen' takes no value"},
      {{"--help=me"}, "option '--help' takes no value"},
      {{"-platform"}, "option '-platform' needs a value"},
      {{"--address", "300.1.2.3"}, "bad address '300.1.2.3' for --address: four numbers from 0 to 255 joined by dots"},
      {{"--port", "1", "--bogus", "--help"}, "unknown option '--bogus'"},
      {{"--log"}, "option '--log' needs a value (FILE)"},
      {{"--max-memory", "lots"}, "bad value 'lots' for --max-memory: a size such as 512M or 2G, or a number of bytes"},
      {{"--max-memory=8M"}, "bad value '8M' for --max-memory: at least 16M"},
  };
  for (const Case& c : cases) {
    const Line line(c.words);
    EXPECT_EQ(line.parsed.request, Request::Error) << c.error;
    EXPECT_EQ(line.parsed.error, c.error);
    EXPECT_EQ(line.parsed.error.find('\n'), std::string::npos);
  }
}

TEST(CommandLine, AnAddressIsFourNumbersFrom0To255) {
  // Leading zeros are accepted as long as a part has at most three digits: "010" passes here,
  // "0001" fails below.
  for (const char* good : {"0.0.0.0", "127.0.0.1", "255.255.255.255", "010.1.2.3"}) {
    EXPECT_TRUE(IsDottedAddress(good)) << good;
  }
  // Covers parts above 255, too few or too many parts, empty parts at each position, a trailing
  // blank, a sign, letters and a host name.
  for (const char* bad : {"300.1.2.3", "1.2.3.256", "1.2.3", "1.2.3.4.5", "1.2.3.", ".1.2.3", "1..2.3", "1.2.3.4 ",
                          "a.b.c.d", "1.2.3.-4", "0001.2.3.4", "localhost", ""}) {
    EXPECT_FALSE(IsDottedAddress(bad)) << bad;
  }
}

TEST(CommandLine, TheToolkitsOptionsPassThroughWithTheirValues) {
  // Mixes the shapes a toolkit option can take: value in the next word, value after '=', no value
  // at all, and one or two dashes. The parser has to know which ones take a following word, or
  // "offscreen" and ":3" would be rejected as stray arguments.
  const Line line({"-platform", "offscreen", "--port", "7000", "--display", ":3", "-style=fusion", "-reverse",
                   "--listen", "-geometry", "300x200"});
  ASSERT_EQ(line.parsed.request, Request::Run) << line.parsed.error;
  // What passes through keeps its relative order after the program's options are taken out from
  // between.
  EXPECT_EQ(line.ToolkitArguments(), (Words{"/usr/bin/kestrane", "-platform", "offscreen", "--display", ":3",
                                            "-style=fusion", "-reverse", "-geometry", "300x200", "(end)"}));
  EXPECT_EQ(line.Inputs(), (Words{std::to_string(kPortId) + "=7000", std::to_string(kButtonId) + " pressed"}));
}

TEST(CommandLine, UsageListsEveryOptionAndTheProgramIsNamedAfterItsFile) {
  const std::string usage = UsageText(kSyntax, "kestrane");
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(usage.rfind("Usage: kestrane [OPTION]...\nA program for tests.\n", 0), 0u) << usage;
  for (const char* option :
       {"--address A", "--port N", "--listen", "--log FILE", "--max-memory SIZE", "--help", "--version"}) {
    // The line break and two blanks in front, and the blank behind, make sure the option heads its
    // own line and is not merely mentioned in a description.
    EXPECT_NE(usage.find(std::string("\n  ") + option + " "), std::string::npos) << option << " in\n" << usage;
  }
  EXPECT_EQ(ProgramName("/usr/bin/kestrane"), "kestrane");
  EXPECT_EQ(ProgramName("build/client/dorvel"), "dorvel");
  EXPECT_EQ(ProgramName("Kestrane.exe"), "Kestrane");
  EXPECT_EQ(ProgramName(nullptr), "");
}

}  // namespace

namespace {

TEST(CommandLine, LayerSettingsAreKeptApartFromTheInputs) {
  const Line line({"--escapes", "--line-ending", "crlf", "--port", "7", "--milliseconds", "--line-ending=lf",
                   "--enter-sends"});
  ASSERT_EQ(line.parsed.request, Request::Run) << line.parsed.error;
  EXPECT_EQ(line.Inputs(), (Words{std::to_string(kPortId) + "=7"}));
  Words settings;
  for (const StartInput& setting : line.parsed.settings) {
    // A flag has no value, so it appears with nothing after the '='.
    settings.push_back(std::string(setting.option->name) + "=" + setting.value);
  }
  EXPECT_EQ(settings,
            (Words{"--escapes=", "--line-ending=crlf", "--milliseconds=", "--line-ending=lf", "--enter-sends="}));

  // The run's settings answer by name, the last one given winning.
  SetCommandLineSettings(line.parsed.settings);
  ASSERT_NE(CommandLineSetting("--line-ending"), nullptr);
  EXPECT_EQ(*CommandLineSetting("--line-ending"), "lf");
  // For a flag, a non-null answer is what says it was given; its value is empty.
  EXPECT_NE(CommandLineSetting("--escapes"), nullptr);
  // A program option is not answered as a setting, and this one was not on the line either.
  EXPECT_EQ(CommandLineSetting("--listen"), nullptr);
  SetCommandLineSettings({});
  EXPECT_EQ(CommandLineSetting("--escapes"), nullptr);
}

TEST(CommandLine, BadSettingValuesAreMistakes) {
  struct Case {
    const char* name;
    Words words;
    std::string error;
  };
  const Case cases[] = {
      {"unknown ending", {"--line-ending", "CRLF"}, "bad value 'CRLF' for --line-ending: none, lf, crlf or cr"},
      {"empty ending", {"--line-ending="}, "bad value '' for --line-ending: none, lf, crlf or cr"},
      {"ending without value", {"--line-ending"}, "option '--line-ending' needs a value (ENDING)"},
      {"flag with a value", {"--escapes=yes"}, "option '--escapes' takes no value"},
      {"unknown split", {"--split", "lines"},
       "bad value 'lines' for --split: read, delimiter:HEX, length:OFFSET:SIZE:ENDIAN:ADJUST, fixed:N or pause:MS"},
      {"split's bad size", {"--split=length:4:3:be:0"},
       "bad value 'length:4:3:be:0' for --split: the length field's SIZE is 1, 2, 4 or varint"},
  };
  for (const Case& c : cases) {
    const Line line(c.words);
    EXPECT_EQ(line.parsed.request, Request::Error) << c.name;
    EXPECT_EQ(line.parsed.error, c.error) << c.name;
  }
}

TEST(CommandLine, HelpListsTheLayerSettingsAfterTheProgramsOptions) {
  const std::string usage = UsageText(kSyntax, "kestrane");
  const std::size_t listen = usage.find("--listen");
  const std::size_t ending = usage.find("--line-ending ENDING");
  ASSERT_NE(ending, std::string::npos) << usage;
  EXPECT_LT(listen, ending);
  for (const char* name :
       {"--escapes", "--send-hex", "--enter-sends", "--hex", "--capture FILE", "--milliseconds", "--split SPEC"}) {
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  }
  EXPECT_LT(usage.find("--split"), usage.find("--help"));
}

}  // namespace
