/*
 * Looks up font and support folders in the registry, asks GDI about font families and their
 * glyphs, and lists the files of a folder. The registry walks open one key below another through
 * RegistryKey, where a key that could not be opened yields no subkeys and empty texts, so a
 * missing branch drops out without a check of its own. Failures come back as empty or false
 * results, not as errors. No state is kept between calls.
 */
#include "platform/font_places.h"
#include "platform/owners.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// An open registry key, closed with its owner.
class RegistryKey {
public:
    RegistryKey() = default;
    RegistryKey(HKEY parent, const std::wstring& path, REGSAM view) {
        HKEY key = nullptr;
        // A null parent leaves this key closed, so a chain of keys below one that failed to open
        // stays closed too. KEY_READ suffices, as nothing is written.
        if (parent && RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ | view, &key) == ERROR_SUCCESS) key_.reset(key);
    }

    explicit operator bool() const { return static_cast<bool>(key_); }
    HKEY get() const { return key_.get(); }

    // The names of the subkeys, in the registry's order.
    std::vector<std::wstring> subkeys() const {
        std::vector<std::wstring> names;
        if (!key_) return names;
        for (DWORD i = 0;; ++i) {
            wchar_t name[256];  // a key name has at most 255 characters
            // Goes in as the room in the buffer with the NUL and comes out as the name's length
            // without it, so it has to be set afresh on each turn.
            DWORD length = static_cast<DWORD>(std::size(name));
            const LSTATUS status = RegEnumKeyExW(key_.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_NO_MORE_ITEMS) break;
            if (status == ERROR_SUCCESS) names.emplace_back(name, length);
            // A name that does not fit is skipped and the listing goes on; other errors end it
            // with the names found so far.
            if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) break;
        }
        return names;
    }

    // A text value (REG_SZ, or REG_EXPAND_SZ expanded); empty when there is
    // none or it is of another type. The value's own terminator may be
    // missing: the length is what the registry says.
    std::wstring text(const wchar_t* value) const {
        if (!key_) return {};
        // The value is measured and then read, and another program may change it in between. A
        // value that has grown is measured again, three tries in all.
        for (int attempt = 0; attempt < 3; ++attempt) {
            DWORD type = 0, bytes = 0;
            if (RegQueryValueExW(key_.get(), value, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return {};
            if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
            // One character more than measured. "ab" stored without a terminator is 4 bytes: the
            // buffer has 3 characters and is cut to 2. Stored with one it is 6 bytes: the buffer
            // has 4, is cut to 3, and the search for the NUL then leaves 2.
            std::wstring s(bytes / sizeof(wchar_t) + 1, L'\0');
            DWORD got = static_cast<DWORD>(s.size() * sizeof(wchar_t));
            const LSTATUS status =
                RegQueryValueExW(key_.get(), value, nullptr, &type, reinterpret_cast<BYTE*>(s.data()), &got);
            if (status == ERROR_MORE_DATA) continue;  // grown since it was measured
            if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
            s.resize(std::min<size_t>(got / sizeof(wchar_t), s.size()));
            // Without a NUL, find returns npos and the minimum keeps the whole text.
            s.resize(std::min(s.find(L'\0'), s.size()));
            return type == REG_EXPAND_SZ ? expanded(s) : s;
        }
        return {};
    }

    static std::wstring expanded(const std::wstring& s) {
        // Starts with 64 characters to spare and, when that is too little, tries again with the
        // size Windows asked for. A text that would need 65536 characters or more comes back
        // unexpanded.
        for (DWORD size = static_cast<DWORD>(s.size()) + 64; size < (1u << 16);) {
            std::wstring out(size, L'\0');
            const DWORD needed = ExpandEnvironmentStringsW(s.c_str(), out.data(), size);
            if (needed == 0) return s;
            if (needed <= size) {
                // `needed` counts the terminator, which the string must not keep.
                out.resize(needed - 1);
                return out;
            }
            size = needed;
        }
        return s;
    }

private:
    RegistryHandle key_;
};

// Letter case aside, as key and face names compare.
bool sameText(std::wstring_view a, std::wstring_view b) {
    // The lengths are passed because a view need not end in a NUL. The invariant locale keeps the
    // user's language settings from changing the result.
    return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                          static_cast<int>(b.size())) == CSTR_EQUAL;
}

bool startsWith(std::wstring_view s, std::wstring_view head) {
    return s.size() >= head.size() && sameText(s.substr(0, head.size()), head);
}

std::wstring withoutFinalSlash(std::wstring folder) {
    // "D:\Cad\" becomes "D:\Cad", but "C:\" keeps its slash, since "C:" alone means the current
    // folder of that drive. A lone "\" stays as well.
    while (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/') && folder[folder.size() - 2] != L':')
        folder.pop_back();
    return folder;
}

std::wstring joined(std::wstring_view folder, std::wstring_view name) {
    std::wstring path(folder);
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    path += name;
    return path;
}

// Carries the name looked for into the callback and the answer back out, through the LPARAM of the
// enumeration.
struct FamilySearch {
    std::wstring_view family;
    bool found = false;
};

int CALLBACK familyFound(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM context) {
    auto* search = reinterpret_cast<FamilySearch*>(context);
    // The face itself, not one that stands in for it.
    search->found = sameText(font->lfFaceName, search->family);
    // Returning 0 ends the enumeration, so a later face cannot overwrite a match with false.
    return search->found ? 0 : 1;
}

}  // namespace

std::vector<std::wstring> autocadFontFolders(const AutocadKeys& keys) {
    std::vector<std::wstring> folders;
    // 32-bit and 64-bit programs on 64-bit Windows have separate views of the machine's keys, so
    // both are walked. The same view flag goes to each key opened on the way down.
    for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        const RegistryKey autocad(keys.machine, keys.machinePath, view);
        for (const std::wstring& release : autocad.subkeys()) {
            if (!startsWith(release, L"R")) continue;
            const RegistryKey releaseKey(autocad.get(), release, view);
            for (const std::wstring& product : releaseKey.subkeys()) {
                if (!startsWith(product, L"ACAD-")) continue;
                // The temporary key closes at the end of this statement; the text is a copy and
                // outlives it.
                const std::wstring location = RegistryKey(releaseKey.get(), product, view).text(L"AcadLocation");
                if (location.empty()) continue;
                std::wstring fonts = joined(withoutFinalSlash(location), L"Fonts");
                // On 32-bit Windows, and for keys both views share, the second view repeats the first.
                const bool met = std::any_of(folders.begin(), folders.end(),
                                             [&](const std::wstring& f) { return sameText(f, fonts); });
                if (!met) folders.push_back(std::move(fonts));
            }
        }
    }
    return folders;
}

std::vector<std::wstring> supportPathFolders(const AutocadKeys& keys) {
    std::vector<std::wstring> folders;
    // The user's part of the registry is one for both views.
    const RegistryKey autocad(keys.user, keys.userPath, 0);
    for (const std::wstring& release : autocad.subkeys()) {
        if (!startsWith(release, L"R")) continue;
        const RegistryKey releaseKey(autocad.get(), release, 0);
        // Names the product subkey to follow, so one product is taken for a release, where
        // autocadFontFolders goes through the whole list.
        const std::wstring product = releaseKey.text(L"CurVer");
        if (product.empty()) continue;
        const RegistryKey profiles(releaseKey.get(), product + L"\\Profiles", 0);
        // A null name reads the key's default value, which here names the profile subkey to open
        // next.
        const std::wstring profile = profiles.text(nullptr);
        if (profile.empty()) continue;
        // text() expands a REG_EXPAND_SZ by itself; the outer call also expands variables in a
        // value stored as plain REG_SZ.
        const std::wstring path =
            RegistryKey::expanded(RegistryKey(profiles.get(), profile + L"\\General", 0).text(L"ACAD"));
        // With "C:\a;D:\b", 9 characters long, the pieces start at 0 and 5, and the next start of
        // 10 ends the loop. An empty path takes one turn and adds nothing. The folders keep the
        // order of the value, repeats included.
        for (size_t start = 0; start <= path.size();) {
            size_t end = path.find(L';', start);
            if (end == std::wstring::npos) end = path.size();
            std::wstring folder = path.substr(start, end - start);
            while (!folder.empty() && folder.front() == L' ') folder.erase(folder.begin());
            while (!folder.empty() && folder.back() == L' ') folder.pop_back();
            if (!folder.empty()) folders.push_back(withoutFinalSlash(std::move(folder)));
            start = end + 1;
        }
    }
    return folders;
}

std::wstring windowsFontsFolder() {
    wchar_t windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, static_cast<UINT>(std::size(windows)));
    // When the buffer is too small the call returns the size it needs, not a length, so `windows`
    // must not be read then.
    if (length == 0 || length >= std::size(windows)) return {};
    return joined(withoutFinalSlash(std::wstring(windows, length)), L"Fonts");
}

bool hasFontFamily(std::wstring_view family) {
    LOGFONTW wanted{};
    // A face name longer than LOGFONT holds is no family Windows can have.
    if (family.empty() || family.size() >= std::size(wanted.lfFaceName)) return false;
    // The structure was zeroed and the name is shorter than the array, so a terminator is left
    // after it.
    std::copy(family.begin(), family.end(), wanted.lfFaceName);
    wanted.lfCharSet = DEFAULT_CHARSET;
    FamilySearch search{family};
    const WindowDc screen(nullptr);  // the screen's
    if (!screen.get()) return false;
    EnumFontFamiliesExW(screen.get(), &wanted, familyFound, reinterpret_cast<LPARAM>(&search), 0);
    return search.found;
}

std::vector<char32_t> charactersMissingFrom(std::wstring_view family, const std::vector<char32_t>& characters) {
    std::vector<char32_t> missing;
    LOGFONTW wanted{};
    if (family.empty() || family.size() >= std::size(wanted.lfFaceName)) return missing;
    std::copy(family.begin(), family.end(), wanted.lfFaceName);
    wanted.lfCharSet = DEFAULT_CHARSET;
    // GDI picks another font for a family it does not have, so the answer is about `family` only
    // where hasFontFamily finds it.
    const FontObject font(CreateFontIndirectW(&wanted));
    const WindowDc screen(nullptr);
    if (!font || !screen) return missing;
    // Declared after the font and the device context, so it is destroyed before them, while both
    // still exist.
    const Selection selected(screen.get(), font.get());
    // GetGlyphIndices knows single UTF-16 units: a character beyond the
    // Basic Multilingual Plane is not asked for.
    std::wstring asked;
    // Runs parallel to `asked`, one UTF-16 unit for each character, so glyph i belongs to
    // askedFor[i].
    std::vector<char32_t> askedFor;
    for (char32_t c : characters)
        if (c <= 0xFFFF && (c < 0xD800 || c > 0xDFFF)) {
            asked += static_cast<wchar_t>(c);
            askedFor.push_back(c);
        }
    if (asked.empty()) return missing;
    std::vector<WORD> glyphs(asked.size());
    if (GetGlyphIndicesW(screen.get(), asked.c_str(), static_cast<int>(asked.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
        return missing;
    // The mark that GGI_MARK_NONEXISTING_GLYPHS makes the call write for a character without a
    // glyph.
    constexpr WORD kNoGlyph = 0xFFFF;
    for (size_t i = 0; i < glyphs.size(); ++i)
        if (glyphs[i] == kNoGlyph) missing.push_back(askedFor[i]);
    return missing;
}

std::vector<std::wstring> filesInFolder(std::wstring_view folder) {
    std::vector<std::wstring> names;
    // A folder with a wildcard of its own would list what it matches.
    if (folder.empty() || folder.find_first_of(L"*?") != std::wstring_view::npos) return names;
    WIN32_FIND_DATAW found{};
    const FolderListing listing(FindFirstFileW(joined(folder, L"*").c_str(), &found));
    if (!listing) return names;
    // FindFirstFileW has already filled `found` with the first entry, so it is handled before the
    // next one is fetched. The folder test also drops "." and "..".
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    } while (FindNextFileW(listing.get(), &found));
    return names;
}

}  // namespace platform
