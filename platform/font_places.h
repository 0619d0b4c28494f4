// Where this computer keeps fonts, as AutoCAD and Windows know it: the Fonts
// folder of every AutoCAD installation and the support file search path of
// each version's current profile (both from the registry), Windows' own
// Fonts folder and the font families Windows has. Everything here only
// reads: no key is created or written, no file opened for writing.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where the AutoCAD keys are looked for; the program's are HKLM and HKCU
// with the paths below, a test's are its own.
struct AutocadKeys {
    HKEY machine = HKEY_LOCAL_MACHINE;
    std::wstring machinePath = L"SOFTWARE\\Autodesk\\AutoCAD";
    HKEY user = HKEY_CURRENT_USER;
    std::wstring userPath = L"Software\\Autodesk\\AutoCAD";
};

// The "Fonts" folder of the AcadLocation of every AutoCAD release and
// product (R<version>\ACAD-<id>:<lang>), in the 64-bit view of the registry
// and then in the 32-bit view: a 32-bit program sees the keys that a 64-bit
// AutoCAD wrote only when it asks for the 64-bit view. Each folder once.
std::vector<std::wstring> autocadFontFolders(const AutocadKeys& keys = {});

// The folders of the support file search path (General, value "ACAD") of
// the current profile of the current product of each version the user has
// run, environment variables expanded, in the order written.
std::vector<std::wstring> supportPathFolders(const AutocadKeys& keys = {});

// Windows' Fonts folder; empty when it cannot be found.
std::wstring windowsFontsFolder();

// True when Windows has a font of that family name (letter case aside).
bool hasFontFamily(std::wstring_view family);

// Of `characters`, those the family has no glyph for (as GDI draws it, in
// the font it selects for the family); none when the family cannot be
// selected.
std::vector<char32_t> charactersMissingFrom(std::wstring_view family, const std::vector<char32_t>& characters);

// The names of the files (not folders) directly in `folder`, as the file
// system writes them, listed once; none when it cannot be listed.
std::vector<std::wstring> filesInFolder(std::wstring_view folder);

}  // namespace platform
