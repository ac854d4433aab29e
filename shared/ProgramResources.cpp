/*
 * Joins the shared string and icon tables to a program's own dialogs, passed as a pointer and
 * count, so the caller's array should outlive the module.
 */
#include "shared/ProgramResources.h"

#include <iterator>

#include "shared/AppIcon.h"

namespace {

const StringResource kStrings[] = {
    {kSocketsInitFailedStringId, u"Windows sockets initialization failed."},
};

const IconResource kIcons[] = {
    {kMainIconId, kAppIconXpm},
};

}  // namespace

ResourceModule ProgramResources(std::span<const DialogTemplate* const> dialogs, const CommandLineSyntax& commandLine) {
  return {dialogs.data(), dialogs.size(), kStrings, std::size(kStrings), kIcons, std::size(kIcons), commandLine};
}
