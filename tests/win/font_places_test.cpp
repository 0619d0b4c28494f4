// Where this computer keeps fonts: AutoCAD's keys planted under a key of the
// test's own (removed afterwards), the fonts Wine has, files in a folder of
// the test's own, whole files read, folders walked, and jobs run on worker
// threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <windows.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "platform/dropped_files.h"
#include "platform/font_places.h"
#include "platform/workers.h"
#include "platform/owners.h"

using namespace platform;

namespace {

// A key of the test's own under HKCU, removed with everything below it.
class TestKey {
public:
    // The process id keeps two runs at the same time apart. Nothing is created here: the key comes
    // into being with the first set, so a test that sets nothing has no key at all.
    TestKey() : path_(L"Software\\MorvaneTest-" + std::to_wstring(GetCurrentProcessId())) {}
    ~TestKey() { SHDeleteKeyW(HKEY_CURRENT_USER, path_.c_str()); }
    const std::wstring& path() const { return path_; }

    // Writes one value, creating every missing key on the way down. A null value name writes the
    // key's default value. The fatal assertion ends this method only, not the test that called it.
    void set(const std::wstring& key, const wchar_t* value, const std::wstring& data, DWORD type = REG_SZ) const {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (path_ + L"\\" + key).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &k, nullptr),
                  ERROR_SUCCESS);
        const platform::RegistryHandle created(k);
        // The size is in bytes and takes in the ending null: "Mine" is (4 + 1) * 2 = 10 bytes.
        RegSetValueExW(k, value, 0, type, reinterpret_cast<const BYTE*>(data.c_str()),
                       static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    }

private:
    std::wstring path_;
};

// Both roots lie under HKEY_CURRENT_USER, told apart by their subkeys, so planting machine-wide
// settings needs no administrator and touches no real AutoCAD key.
AutocadKeys keysUnder(const TestKey& key) {
    AutocadKeys keys;
    keys.machine = HKEY_CURRENT_USER;
    keys.machinePath = key.path() + L"\\machine";
    keys.user = HKEY_CURRENT_USER;
    keys.userPath = key.path() + L"\\user";
    return keys;
}

TEST(AutocadFontFolders, EveryReleaseAndProductOnceWithItsFontsFolder) {
    const TestKey key;
    SetEnvironmentVariableW(L"MORVANE_TEST_ROOT", L"D:\\CAD");
    key.set(L"machine\\R24.0\\ACAD-4101:409", L"AcadLocation", L"C:\\Program Files\\Autodesk\\AutoCAD 2021\\");
    key.set(L"machine\\R24.0\\ACAD-4101:804", L"AcadLocation", L"%MORVANE_TEST_ROOT%\\AutoCAD 2021 中文",
            REG_EXPAND_SZ);
    // The folder of R24.0's first product again, in other letter case and without the closing
    // backslash: the two count as one.
    key.set(L"machine\\R18.0\\ACAD-8001:804", L"AcadLocation", L"c:\\program files\\autodesk\\autocad 2021");
    // An empty location gives no folder, rather than a bare "\Fonts"; the product below, which has
    // no AcadLocation, gives none either.
    key.set(L"machine\\R18.0\\ACAD-8001:409", L"AcadLocation", L"");
    key.set(L"machine\\R18.0\\ACAD-8002:409", L"Other", L"C:\\elsewhere");
    // The location alone is not enough: the key's name must have a product's form, and in the next
    // line the key above it a release's.
    key.set(L"machine\\R18.0\\Settings", L"AcadLocation", L"C:\\not a product");
    key.set(L"machine\\Shared\\ACAD-1:409", L"AcadLocation", L"C:\\not a release");
    // R18.0 comes first in the registry's order: its way of writing the
    // folder is the one kept.
    EXPECT_EQ(autocadFontFolders(keysUnder(key)),
              (std::vector<std::wstring>{L"c:\\program files\\autodesk\\autocad 2021\\Fonts",
                                         L"D:\\CAD\\AutoCAD 2021 中文\\Fonts"}));
}

TEST(AutocadFontFolders, NoneWithoutTheKeys) {
    const TestKey key;
    EXPECT_TRUE(autocadFontFolders(keysUnder(key)).empty());
    EXPECT_TRUE(supportPathFolders(keysUnder(key)).empty());
}

// The path is reached in three steps: CurVer names the product, the default value of its Profiles
// key names the profile, and that profile's General key holds ACAD, a list parted by semicolons.
TEST(SupportPathFolders, TheCurrentProfileOfEachVersionInTheOrderWritten) {
    const TestKey key;
    SetEnvironmentVariableW(L"MORVANE_TEST_ROOT", L"D:\\CAD");
    key.set(L"user\\R24.0", L"CurVer", L"ACAD-4101:804");
    key.set(L"user\\R24.0\\ACAD-4101:804\\Profiles", nullptr, L"<<未命名配置>>");
    // Five pieces, three folders: the variable becomes D:\CAD, the backslash after fonts goes, and
    // the blank piece and the empty one are left out.
    key.set(L"user\\R24.0\\ACAD-4101:804\\Profiles\\<<未命名配置>>\\General", L"ACAD",
            L"C:\\Support;%MORVANE_TEST_ROOT%\\fonts\\; ;;C:\\Last", REG_EXPAND_SZ);
    key.set(L"user\\R24.0\\ACAD-4101:804\\Profiles\\Other\\General", L"ACAD", L"C:\\not current");
    key.set(L"user\\R24.0\\ACAD-4101:409\\Profiles", nullptr, L"<<Unnamed Profile>>");
    key.set(L"user\\R24.0\\ACAD-4101:409\\Profiles\\<<Unnamed Profile>>\\General", L"ACAD", L"C:\\not current");
    key.set(L"user\\R18.0", L"CurVer", L"ACAD-8001:409");
    key.set(L"user\\R18.0\\ACAD-8001:409\\Profiles", nullptr, L"Mine");
    // Written as plain REG_SZ, yet the variable is expected expanded: the value's type does not
    // decide that.
    key.set(L"user\\R18.0\\ACAD-8001:409\\Profiles\\Mine\\General", L"ACAD", L"%MORVANE_TEST_ROOT%\\R18");
    key.set(L"user\\R17.0", L"CurVer", L"ACAD-7001:409");  // no profile
    std::vector<std::wstring> folders = supportPathFolders(keysUnder(key));
    EXPECT_EQ(folders, (std::vector<std::wstring>{L"D:\\CAD\\R18", L"C:\\Support", L"D:\\CAD\\fonts", L"C:\\Last"}));
}

TEST(FontFamilies, WhatWindowsHasByFamilyName) {
    // The test prefix has SimSun (the tests' Wine maps it to a CJK font);
    // nobody has the other.
    EXPECT_TRUE(hasFontFamily(L"SimSun"));
    EXPECT_TRUE(hasFontFamily(L"simsun"));
    EXPECT_TRUE(hasFontFamily(L"宋体"));
    EXPECT_FALSE(hasFontFamily(L"Morvane Missing Sans"));
    EXPECT_FALSE(hasFontFamily(L""));
    // Forty characters do not fit a GDI face name, which holds 31 and the ending null: the answer
    // must be no, not a match on a shortened name.
    EXPECT_FALSE(hasFontFamily(std::wstring(40, L'T')));
    const std::wstring fonts = windowsFontsFolder();
    EXPECT_FALSE(fonts.empty());
    EXPECT_EQ(fonts.substr(fonts.size() - 6), L"\\Fonts");
}

TEST(FontFamilies, AFamilysGlyphsAsGdiDrawsThem) {
    // The CJK font has Latin and Chinese letters; no font has a glyph for
    // the noncharacter U+FFFF; a character beyond the Basic Multilingual
    // Plane is not asked for, so never said to be missing.
    EXPECT_EQ(charactersMissingFrom(L"SimSun", {U'A', U'中', 0xFFFF, U'\U0001F600'}), std::vector<char32_t>{0xFFFF});
    EXPECT_TRUE(charactersMissingFrom(L"SimSun", {}).empty());
    // For a name too long to ask about, nothing is said to be missing, not even U+FFFF, which the
    // SimSun check above does report.
    EXPECT_TRUE(charactersMissingFrom(std::wstring(40, L'T'), {0xFFFF}).empty());
}

// 21 characters; the tests write and compare sizeof kShapes - 1 bytes, leaving out the ending
// null.
constexpr char kShapes[] = "AutoCAD-86 shapes 1.0";

class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder = std::wstring(temp) + L"morvane-font-places-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder.c_str(), nullptr);
        // A folder with a font file's name: only its attributes, not its ending, tell it from a
        // file.
        CreateDirectoryW((folder + L"\\sub.shx").c_str(), nullptr);
        // Created as Own.SHX and opened below as own.shx, which relies on names matching whatever
        // their case. The handle closes when SetUp returns; with share mode 0 no other open would
        // succeed until then.
        const platform::KernelHandle file(CreateFileW((folder + L"\\Own.SHX").c_str(), GENERIC_WRITE, 0, nullptr,
                                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        WriteFile(file.get(), kShapes, sizeof kShapes - 1, &written, nullptr);
    }
    // RemoveDirectoryW takes empty folders only, so the contents go before the folder. A test that
    // adds files must remove them itself.
    void TearDown() override {
        DeleteFileW((folder + L"\\Own.SHX").c_str());
        RemoveDirectoryW((folder + L"\\sub.shx").c_str());
        RemoveDirectoryW(folder.c_str());
    }
    std::wstring folder;
};

TEST_F(FolderTest, AFolderListsItsFilesOnceAndNoFolders) {
    EXPECT_EQ(filesInFolder(folder), std::vector<std::wstring>{L"Own.SHX"});
    EXPECT_EQ(filesInFolder(folder + L"\\"), std::vector<std::wstring>{L"Own.SHX"});
    EXPECT_TRUE(filesInFolder(folder + L"\\sub.shx").empty());
    EXPECT_TRUE(filesInFolder(folder + L"\\missing").empty());
    // The star is taken as a name that does not exist, not as a pattern that would list the
    // folder.
    EXPECT_TRUE(filesInFolder(folder + L"\\*").empty());
    EXPECT_TRUE(filesInFolder(L"").empty());
}

TEST_F(FolderTest, AFileStartsWithItsFirstBytesAndKnowsItsSize) {
    // The size is the whole file's, 21, while the bytes stop at the 10 asked for, "AutoCAD-86".
    const FileBytes head = readFileStart(folder + L"\\own.shx", 10);
    EXPECT_EQ(head.error, DWORD(ERROR_SUCCESS));
    EXPECT_EQ(head.size, sizeof kShapes - 1);
    EXPECT_EQ(std::string(head.bytes.begin(), head.bytes.end()), std::string(kShapes, 10));
    EXPECT_EQ(readFileStart(folder + L"\\own.shx", 1000).bytes.size(), sizeof kShapes - 1);
    EXPECT_EQ(readFileStart(folder + L"\\missing.shx", 10).error, DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(FolderTest, AWholeFileOrWhyNot) {
    const FileBytes own = readWholeFile(folder + L"\\own.shx", 1000);
    EXPECT_EQ(own.error, DWORD(ERROR_SUCCESS));
    EXPECT_EQ(std::string(own.bytes.begin(), own.bytes.end()), kShapes);
    const FileBytes large = readWholeFile(folder + L"\\own.shx", 5);
    EXPECT_TRUE(large.tooLarge);
    EXPECT_TRUE(large.bytes.empty());
    EXPECT_EQ(readWholeFile(folder + L"\\missing.dxf", 1000).error, DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_NE(readWholeFile(folder + L"\\sub.shx", 1000).error, DWORD(ERROR_SUCCESS));
}

// Every file of a folder and its subfolders, none of the folders.
TEST_F(FolderTest, EveryFileOfAFolderAndItsSubfolders) {
    CreateDirectoryW((folder + L"\\sub.shx\\深").c_str(), nullptr);
    platform::KernelHandle(CreateFileW((folder + L"\\sub.shx\\深\\图.DWG").c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::vector<std::wstring> files = filesUnder(folder + L"\\");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::wstring>{folder + L"\\Own.SHX", folder + L"\\sub.shx\\深\\图.DWG"}));
    EXPECT_TRUE(isFolder(folder + L"\\sub.shx"));
    EXPECT_FALSE(isFile(folder + L"\\sub.shx"));
    EXPECT_TRUE(isFile(folder + L"\\own.shx"));
    EXPECT_TRUE(filesUnder(folder + L"\\missing").empty());
    DeleteFileW((folder + L"\\sub.shx\\深\\图.DWG").c_str());
    RemoveDirectoryW((folder + L"\\sub.shx\\深").c_str());
}

// Every job runs once, on the workers' threads; jobs dropped before they
// start never run.
TEST(Workers, EveryJobOnceOffTheCallersThread) {
    std::atomic<int> ran{0}, onCaller{0};
    const DWORD caller = GetCurrentThreadId();
    const KernelHandle all(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Workers workers(4);
    for (int i = 0; i < 1000; ++i)
        workers.post([&] {
            // Counted before ran, so that onCaller is complete once the event is set. Exactly one
            // job sees 1000, whichever thread it runs on.
            if (GetCurrentThreadId() == caller) ++onCaller;
            if (++ran == 1000) SetEvent(all.get());
        });
    ASSERT_EQ(WaitForSingleObject(all.get(), 30000), WAIT_OBJECT_0);
    EXPECT_EQ(ran, 1000);
    EXPECT_EQ(onCaller, 0);
}

TEST(Workers, DroppedJobsNeverRun) {
    std::atomic<int> ran{0};
    const KernelHandle started(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const KernelHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const KernelHandle last(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    {
        // One worker, held in its first job, leaves everything posted after it pending.
        Workers workers(1);
        workers.post([&] {
            SetEvent(started.get());
            WaitForSingleObject(release.get(), INFINITE);
            ++ran;
        });
        // Without this wait the first job might still be pending and be dropped with the others.
        ASSERT_EQ(WaitForSingleObject(started.get(), 10000), WAIT_OBJECT_0);
        // Each kind of job adds its own amount, so the sum tells which ran: 1 + 10000 = 10001, and
        // one dropped job that ran would make it 10101.
        for (int i = 0; i < 10; ++i) workers.post([&] { ran += 100; });
        workers.dropPending();
        workers.post([&] {
            ran += 10000;
            SetEvent(last.get());
        });
        SetEvent(release.get());
        ASSERT_EQ(WaitForSingleObject(last.get(), 10000), WAIT_OBJECT_0);
    }
    EXPECT_EQ(ran, 10001);
}

}  // namespace
