#pragma once
// Reads a profile file into a Profile: the JSON itself, then every key against the format, so a
// key the program does not know, a value of the wrong kind or a later version is refused with
// its place ("replies[2].when: unknown value 'start'"). Free of the toolkit, so it can be fuzzed.
#include <string>
#include <string_view>

#include "shared/profile/Profile.h"

struct ProfileReading {
  Profile profile;      // meaningful only when refusal is empty
  std::string refusal;  // "place: reason", or the JSON's own error; empty when the file is good
};

// The text of a file, as UTF-8 JSON.
ProfileReading ReadProfile(std::string_view json);

// The file at path: a regular file of at most kMaxProfileBytes, then ReadProfile. A profile
// names no other file, so this is the only file a profile ever brings in.
ProfileReading ReadProfileFile(const std::string& path);

inline constexpr std::size_t kMaxProfileBytes = 1024 * 1024;
