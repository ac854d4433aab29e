#pragma once
// Writes a Profile as the JSON file ReadProfile reads back: the sections it holds and no others,
// with the defaults written out so the file says what it does.
#include <string>

#include "shared/profile/Profile.h"

std::string WriteProfile(const Profile& profile);
