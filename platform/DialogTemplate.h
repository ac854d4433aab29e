#pragma once
// A dialog template held as data: the window and its controls in dialog units, in tab order.
#include <cstddef>

#include "platform/WinTypes.h"

enum class ControlKind { PushButton, Edit, IPAddress, ListBox, Static };

struct DialogItem {
  ControlKind kind;
  int id;  // -1 for labels that nothing refers to
  LPCWSTR text;
  int x, y, cx, cy;
  DWORD style;
};

struct DialogTemplate {
  UINT id;
  LPCWSTR caption;
  int x, y, cx, cy;
  DWORD style;
  DWORD exStyle;
  int pointSize;
  LPCWSTR faceName;
  const DialogItem* items;
  std::size_t itemCount;
};

struct StringResource {
  UINT id;
  LPCWSTR text;
};

// An icon as an XPM image (text art), which the toolkit reads directly.
struct IconResource {
  UINT id;
  const char* const* xpm;
};

struct VersionResource {
  LPCWSTR fileVersion;
  LPCWSTR productVersion;
  LPCWSTR fileDescription;
  LPCWSTR internalName;
  LPCWSTR originalFilename;
};

// Everything a program carries besides its code. Each program defines AfxGetResourceModule.
struct ResourceModule {
  const DialogTemplate* const* dialogs;
  std::size_t dialogCount;
  const StringResource* strings;
  std::size_t stringCount;
  const IconResource* icons;
  std::size_t iconCount;
  VersionResource version;
};

const ResourceModule& AfxGetResourceModule();

const DialogTemplate* FindDialogTemplate(UINT id);
LPCWSTR FindStringResource(UINT id);
const IconResource* FindIconResource(UINT id);
