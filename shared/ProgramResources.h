#pragma once
// The resources both programs carry alike, string 103 and icon 128, put together with a
// program's own dialog templates and command line.
#include <span>

#include "platform/ui/DialogTemplate.h"

constexpr UINT kSocketsInitFailedStringId = 103;
constexpr UINT kMainIconId = 128;

ResourceModule ProgramResources(std::span<const DialogTemplate* const> dialogs, const CommandLineSyntax& commandLine);
