// The format of a profile, key by key. A refusal is thrown from where it is found and caught
// once, so each check is one line and the first fault in the file is the one named.
#include "shared/profile/ProfileReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/text/CString.h"

using nlohmann::json;

namespace {

struct Refused {
  std::string text;
};

[[noreturn]] void Refuse(const std::string& place, const std::string& reason) {
  throw Refused{place.empty() ? reason : place + ": " + reason};
}

// A key as a place names it: a plain name after a dot, any other key (empty, with blanks or
// control characters) quoted as in JSON, so a refusal always shows where it is and shows it whole.
std::string Join(const std::string& place, std::string_view key) {
  const bool plain = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
  if (!plain) return place + "[" + json(std::string(key)).dump(-1, ' ', true, json::error_handler_t::replace) + "]";
  return place.empty() ? std::string(key) : place + "." + std::string(key);
}

// One JSON object of the format: each key is taken by the reader of its value, and Known
// refuses any other key before a value is read, so a typo is named as such and not as the
// missing key it stands for.
class ObjectReader {
 public:
  ObjectReader(const json& value, std::string place) : m_object(value), m_place(std::move(place)) {
    if (!m_object.is_object()) Refuse(m_place.empty() ? "profile" : m_place, "must be an object");
  }

  void Known(std::initializer_list<std::string_view> keys) const {
    const std::set<std::string_view> known(keys);
    for (const auto& [key, value] : m_object.items()) {
      if (!known.contains(key)) Refuse(Join(m_place, key), "unknown key");
    }
  }

  const json* Find(std::string_view key) const {
    const auto found = m_object.find(key);
    return found == m_object.end() ? nullptr : &*found;
  }
  std::string Place(std::string_view key) const { return Join(m_place, key); }

  std::optional<bool> Bool(std::string_view key) const {
    const json* value = Find(key);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) Refuse(Place(key), "must be true or false");
    return value->get<bool>();
  }

  std::optional<std::u16string> Text(std::string_view key) const {
    const json* value = Find(key);
    if (!value) return std::nullopt;
    if (!value->is_string()) Refuse(Place(key), "must be a string");
    return FromUtf8(value->get_ref<const std::string&>());
  }

  std::u16string RequiredText(std::string_view key) const {
    std::optional<std::u16string> text = Text(key);
    if (!text) Refuse(Place(key), "missing");
    return std::move(*text);
  }

  std::optional<long long> Whole(std::string_view key, long long least, long long most) const {
    const json* value = Find(key);
    if (!value) return std::nullopt;
    const std::string range = "must be a whole number from " + std::to_string(least) + " to " + std::to_string(most);
    if (value->is_number_unsigned()) {
      const auto number = value->get<unsigned long long>();
      if (number > static_cast<unsigned long long>(most) || static_cast<long long>(number) < least)
        Refuse(Place(key), range);
      return static_cast<long long>(number);
    }
    if (!value->is_number_integer()) Refuse(Place(key), range);
    const auto number = value->get<long long>();
    if (number < least || number > most) Refuse(Place(key), range);
    return number;
  }

  std::optional<LineEnding> Ending(std::string_view key) const {
    const json* value = Find(key);
    if (!value) return std::nullopt;
    LineEnding ending = LineEnding::None;
    if (!value->is_string() || !ParseLineEnding(value->get_ref<const std::string&>(), ending))
      Refuse(Place(key), "must be one of none, lf, crlf, cr");
    return ending;
  }

  // The elements of a list, each read by readOne with its place ("replies[2]").
  template <typename T, typename ReadOne>
  std::optional<std::vector<T>> List(std::string_view key, ReadOne readOne) const {
    const json* value = Find(key);
    if (!value) return std::nullopt;
    if (!value->is_array()) Refuse(Place(key), "must be a list");
    std::vector<T> items;
    for (std::size_t i = 0; i < value->size(); ++i) {
      items.push_back(readOne((*value)[i], Place(key) + "[" + std::to_string(i) + "]"));
    }
    return items;
  }

 private:
  const json& m_object;
  std::string m_place;
};

RuleWhen ReadWhen(const ObjectReader& rule) {
  const json* value = rule.Find("when");
  if (!value) Refuse(rule.Place("when"), "missing");
  if (value->is_string()) {
    for (const auto& [when, name] : kRuleWhenNames) {
      if (value->get_ref<const std::string&>() == name) return when;
    }
  }
  Refuse(rule.Place("when"), "must be one of is, starts, contains, ends, matches");
}

ProfileRule ReadRule(const json& value, const std::string& place) {
  const ObjectReader rule(value, place);
  rule.Known({"name", "enabled", "when", "hex", "pattern", "reply", "delayMs"});
  ProfileRule read;
  read.name = rule.Text("name").value_or(u"");
  read.enabled = rule.Bool("enabled").value_or(true);
  read.when = ReadWhen(rule);
  read.hex = rule.Bool("hex").value_or(false);
  read.pattern = rule.RequiredText("pattern");
  read.reply = rule.RequiredText("reply");
  read.delayMs = static_cast<int>(rule.Whole("delayMs", 0, kMaxReplyDelayMs).value_or(0));
  return read;
}

ProfileMessage ReadMessage(const json& value, const std::string& place) {
  const ObjectReader message(value, place);
  message.Known({"name", "hex", "escapes", "lineEnding", "text"});
  ProfileMessage read;
  read.name = message.Text("name").value_or(u"");
  read.hex = message.Bool("hex").value_or(false);
  read.escapes = message.Bool("escapes").value_or(false);
  read.lineEnding = message.Ending("lineEnding").value_or(LineEnding::None);
  read.text = message.RequiredText("text");
  return read;
}

ProfileReceive ReadReceive(const json& value) {
  const ObjectReader receive(value, "receive");
  receive.Known({"hex", "split"});
  return {receive.Bool("hex"), receive.Text("split")};
}

ProfileSend ReadSend(const json& value) {
  const ObjectReader send(value, "send");
  send.Known({"hex", "escapes", "lineEnding"});
  return {send.Bool("hex"), send.Bool("escapes"), send.Ending("lineEnding")};
}

Profile ReadRoot(const json& value) {
  const ObjectReader root(value, "");
  // The version first: a later version may hold keys this program has never heard of, and that
  // is the reason to give.
  if (!root.Find("profile")) Refuse("profile", "missing (the version of the format, 1)");
  Profile profile;
  profile.version = static_cast<int>(*root.Whole("profile", 1, 1000000));
  if (profile.version > kProfileVersion)
    Refuse("profile", "version " + std::to_string(profile.version) + " is later than this program reads (" +
                          std::to_string(kProfileVersion) + ")");
  root.Known({"profile", "name", "comment", "receive", "send", "replies", "messages"});
  profile.name = root.Text("name").value_or(u"");
  profile.comment = root.Text("comment").value_or(u"");
  if (const json* receive = root.Find("receive")) profile.receive = ReadReceive(*receive);
  if (const json* send = root.Find("send")) profile.send = ReadSend(*send);
  profile.replies = root.List<ProfileRule>("replies", ReadRule);
  profile.messages = root.List<ProfileMessage>("messages", ReadMessage);
  return profile;
}

// nlohmann's message without its "[json.exception.parse_error.101] parse error at " prefix:
// "line 3, column 5: syntax error while parsing object key - ...".
std::string ParseFailure(const json::exception& error) {
  std::string text = error.what();
  const std::string_view marker = "parse error at ";
  const std::size_t at = text.find(marker);
  if (at != std::string::npos) text.erase(0, at + marker.size());
  return "not JSON: " + text;
}

}  // namespace

std::string ProfilePlace(std::string_view section, std::size_t index, std::string_view key) {
  return std::string(section) + "[" + std::to_string(index) + "]." + std::string(key);
}

ProfileReading ReadProfile(std::string_view text) {
  ProfileReading reading;
  try {
    const json value = json::parse(text.begin(), text.end());
    reading.profile = ReadRoot(value);
  } catch (const json::parse_error& error) {
    reading.refusal = ParseFailure(error);
  } catch (const json::exception& error) {
    // A number too large for any type ("1e999") is not a parse error to the library, but it is
    // no JSON this format could use either.
    std::string text = error.what();
    const std::size_t end = text.find("] ");
    reading.refusal = "not JSON: " + (end == std::string::npos ? text : text.substr(end + 2));
  } catch (const Refused& refused) {
    reading.refusal = refused.text;
  }
  return reading;
}

ProfileReading ReadProfileFile(const std::string& path) {
  ProfileReading reading;
  std::error_code error;
  // A FIFO or a device would block the start or never end; only a plain file is a profile.
  if (!std::filesystem::is_regular_file(path, error)) {
    reading.refusal = std::filesystem::exists(path, error) ? "not a regular file" : "no such file";
    return reading;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    reading.refusal = std::strerror(errno);
    return reading;
  }
  std::string text(kMaxProfileBytes + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));
  if (text.size() > kMaxProfileBytes) {
    reading.refusal = "larger than 1 MiB";
    return reading;
  }
  return ReadProfile(text);
}
