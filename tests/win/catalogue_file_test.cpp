/*
 * Compares the catalogue inside the program with the built file, then runs ExtractCatalogue
 * against what may already lie at its target: nothing, a stale file, an exact copy, a read-only
 * file or one held open. The extraction either leaves the whole catalogue at the path or returns
 * false and leaves the file as it was. The expected bytes come from catalogueDatabase(), which the
 * first test checks against MORVANE_CATALOGUE_MDB. The extraction tests share one file name in a
 * folder under the temp folder, which the fixture clears before and after each of them.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/owners.h"
#include "catalogue/catalogue_file.h"

using namespace catalogue;

namespace {

// A file that cannot be opened reads as empty, so the callers check the size or the contents
// before they rely on the bytes.
std::vector<uint8_t> readAll(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates, so nothing of a longer earlier file remains. The stream closes on return, and the
// extraction that follows does not meet a handle left open here.
void writeAll(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

class ExtractCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        dir = std::wstring(temp) + L"morvane_extract_test\\";
        CreateDirectoryW(dir.c_str(), nullptr);
        path = dir + L"mrvn.mdb";
        // DeleteFileW refuses a read-only file, and a run that was cut short may have left one.
        // With no file there, both calls fail and change nothing.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
    }
    void TearDown() override {
        // The read-only tests leave the attribute set. It has to go before the file can be
        // deleted, and the file before the folder, since RemoveDirectoryW takes only an empty one.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
        RemoveDirectoryW(dir.c_str());
    }
    std::wstring dir, path;
};

}  // namespace

TEST(CatalogueDatabase, IsTheBuiltFileByteForByte) {
    auto block = catalogueDatabase();
    // The size is fixed here: a catalogue of another length fails before its bytes are looked at.
    ASSERT_EQ(block.size(), 991232u);
    std::ifstream in(MORVANE_CATALOGUE_MDB, std::ios::binary);
    std::vector<uint8_t> built{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // std::equal gets no end for its second range, so the sizes must agree first. A file that
    // could not be opened has size 0 and stops here too.
    ASSERT_EQ(built.size(), block.size()) << "cannot read " << MORVANE_CATALOGUE_MDB;
    EXPECT_TRUE(std::equal(block.begin(), block.end(), built.begin()));
}

TEST(CatalogueFilePath, DoubledSeparatorBeforeTheName) {
    wchar_t temp[MAX_PATH];
    DWORD n = GetTempPathW(MAX_PATH, temp);
    std::wstring expected(temp, n);
    if (expected.back() != L'\\') expected += L'\\';
    EXPECT_EQ(CatalogueFilePath(), expected + L"\\mrvn.mdb");
    EXPECT_EQ(CatalogueFilePath(), CatalogueFilePath());
}

TEST_F(ExtractCatalogueTest, ReplacesAStaleFileWhole) {
    // 2097152 bytes against the block's 991232: overwriting without cutting the file would leave a
    // tail, which the size check below catches.
    writeAll(path, std::string(2 * 1024 * 1024, 'x'));  // longer than the block
    ASSERT_TRUE(ExtractCatalogue(path));
    auto written = readAll(path);
    auto block = catalogueDatabase();
    ASSERT_EQ(written.size(), block.size());
    EXPECT_TRUE(std::equal(block.begin(), block.end(), written.begin()));
}

// A copy from an earlier start is kept as it is (not even its write time
// changes) only while every byte is the program's; any other file there is
// replaced whole.
TEST_F(ExtractCatalogueTest, KeepsOnlyAnExactCopy) {
    const auto block = catalogueDatabase();
    const std::string exact(block.begin(), block.end());
    struct Case {
        const char* what;
        std::string planted;
        bool kept;
    };
    std::string firstByte = exact, middleByte = exact, lastByte = exact;
    firstByte[0] ^= 1;
    // Offset 495616 + 12345 = 507961, away from both ends, so comparing just the start and the end
    // of the file would miss it.
    middleByte[exact.size() / 2 + 12345] ^= 0x80;
    lastByte.back() ^= 1;
    // The two cases that are off by one byte agree with the catalogue over their common length, so
    // the size has to be compared as well as the contents.
    const Case cases[] = {
        {"the program's own bytes", exact, true},
        {"the first byte changed", firstByte, false},
        {"a byte in the middle changed", middleByte, false},
        {"the last byte changed", lastByte, false},
        {"one byte more", exact + '\0', false},
        {"one byte less", exact.substr(0, exact.size() - 1), false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(path, c.planted);
        FILETIME before{}, after{};
        {
            // Write access is needed to set the time. The inner block closes the handle before the
            // extraction, which fails on a file held open elsewhere.
            platform::KernelHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                                    nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(file);
            // An hour back, so that a rewrite shows whatever the clock's grain.
            GetFileTime(file.get(), nullptr, nullptr, &before);
            ULARGE_INTEGER t{{before.dwLowDateTime, before.dwHighDateTime}};
            // FILETIME counts steps of 100 ns, 10,000,000 to the second; times 3600 that is the
            // number taken off.
            t.QuadPart -= 36000000000ULL;
            // `before` now holds the planted time, not the one read, and is what `after` is
            // compared with.
            before = {t.LowPart, t.HighPart};
            ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &before));
        }
        ASSERT_TRUE(ExtractCatalogue(path));
        auto written = readAll(path);
        ASSERT_EQ(written.size(), block.size());
        EXPECT_TRUE(std::equal(block.begin(), block.end(), written.begin()));
        {
            platform::KernelHandle file(
                CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(file);
            GetFileTime(file.get(), nullptr, nullptr, &after);
        }
        // An unchanged time means the file was not written again. The bytes are right in both
        // outcomes, so the time alone tells a kept copy from a replaced one.
        EXPECT_EQ(CompareFileTime(&before, &after) == 0, c.kept);
    }
}

// An exact copy that is read-only is no copy of the program's to keep: the
// extraction fails as for any read-only file, and the file stays.
TEST_F(ExtractCatalogueTest, ReadOnlyExactCopyStaysAndFails) {
    const auto block = catalogueDatabase();
    writeAll(path, std::string(block.begin(), block.end()));
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(ExtractCatalogue(path));
    EXPECT_EQ(readAll(path).size(), block.size());
}

TEST_F(ExtractCatalogueTest, DoubledSeparatorPathWorks) {
    // The same form of path as CatalogueFilePath() gives. Windows takes the two separators as one,
    // so the file is then found under `path`.
    ASSERT_TRUE(ExtractCatalogue(dir + L"\\mrvn.mdb"));
    EXPECT_EQ(readAll(path).size(), catalogueDatabase().size());
}

TEST_F(ExtractCatalogueTest, ReadOnlyFileStaysAsItWas) {
    writeAll(path, "old contents");
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(ExtractCatalogue(path));
    // The contents are compared in full, so a file emptied before the failure was noticed would
    // show.
    auto kept = readAll(path);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "old contents");
}

TEST_F(ExtractCatalogueTest, FileHeldOpenElsewhereStaysAsItWas) {
    writeAll(path, "held open");
    {
        // This handle lets others read and write but not delete, and the extraction must still
        // give up. It closes with the block, before the contents are read back.
        platform::KernelHandle other(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                 nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(other);
        EXPECT_FALSE(ExtractCatalogue(path));
    }
    auto kept = readAll(path);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "held open");
}

TEST_F(ExtractCatalogueTest, MissingDirectoryAndEmptyPathGiveFalse) {
    // The extraction does not create a missing folder.
    EXPECT_FALSE(ExtractCatalogue(dir + L"no such folder\\mrvn.mdb"));
    EXPECT_FALSE(ExtractCatalogue(L""));
}
