// Drawings dropped on the real main window, in process: the drop arrives as
// the shell sends it (WM_DROPFILES with a DROPFILES block in global memory
// of this process), the list holds exactly the catalogue's rows of the
// missing SHX files as the Jet reader reads them from the file, each click
// opens its row's page, the report gives way to the help text at the next
// refresh, and a disabled window gives the drop back unread.
#include <gtest/gtest.h>

#include "tests/support/catalogue_records.h"
#include "tests/shx/shx_writer.h"
#include "tests/support/dxf_writer.h"
#include "tests/support/message_pump.h"
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "jet/format/database.h"
#include "platform/platform.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "resources/resource_ids.h"
#include "ui/main/main_window.h"
#include "ui/main/main_window_impl.h"
#include "platform/owners.h"

using tests::support::pump;

namespace {

// Filled by recordOpen instead of a browser being started. The click loop empties it before every
// row, so a size of one proves that one click opened one page.
std::vector<std::wstring> opened;
void recordOpen(const std::wstring& address) { opened.push_back(address); }
// Counts across the whole suite and is not reset, so the zero expected later also covers the
// creation of the window. recordMessageBox answers IDOK at once, because a real modal box would
// halt the run.
int messageBoxes = 0;
int recordMessageBox(HWND, const wchar_t*, const wchar_t*, UINT) {
    ++messageBoxes;
    return IDOK;
}

using tests::support::asciiLower;
using tests::support::besideTheTest;
using tests::support::Record;

// The first call only measures, the second fills the string. The length is passed explicitly, so
// no terminating null gets into the result, and an empty input gives an empty string.
std::string utf8(const std::wstring& s) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The catalogue's rows of these names, letter case aside, in table order.
std::vector<Record> catalogueRowsOf(const std::vector<std::wstring>& names) {
    // The catalogue is read afresh on each call. One name may match several rows, and every one of
    // them is kept; a name given twice would give its rows twice.
    std::vector<Record> out;
    for (const Record& r : tests::support::readCatalogueRecords(besideTheTest(L"drop_catalogue.mdb")))
        for (const auto& n : names)
            if (asciiLower(n) == asciiLower(r.name)) out.push_back(r);
    return out;
}

// Font names go into the drawing as given, with or without the extension and in any letter case;
// an empty bigFont stands for a style without one.
struct Style {
    std::string name, font, bigFont;
};

void writeBytes(const std::wstring& path, const void* bytes, size_t size) {
    const platform::KernelHandle f(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    WriteFile(f.get(), bytes, static_cast<DWORD>(size), &written, nullptr);
}

void writeDxf(const std::wstring& path, const std::vector<Style>& styles, const std::vector<std::string>& texts) {
    tests::support::DxfWriter dxf;
    for (const Style& s : styles) dxf.style(s.name, 0, s.font, s.bigFont);
    for (const auto& t : texts) dxf.mtext("Standard", t);
    const std::string d = dxf.finish();
    writeBytes(path, d.data(), d.size());
}

// An HDROP as the shell hands it over.
HGLOBAL dropOf(const std::vector<std::wstring>& paths) {
    std::wstring list;
    for (const auto& p : paths) list += p + L'\0';
    list += L'\0';
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    const platform::GlobalLockScope<DROPFILES> drop(memory);
    drop.get()->pFiles = sizeof(DROPFILES);
    drop.get()->fWide = TRUE;
    std::memcpy(drop.get() + 1, list.data(), list.size() * sizeof(wchar_t));
    return memory;
}

class DropTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::setShellOpenFunction(recordOpen);
        platform::setMessageBoxFunction(recordMessageBox);
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"morvane-drop-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        // own.shx stands beside the drawing, sub.shx in a folder beside it;
        // the rest is missing here.
        std::vector<uint16_t> printable;
        for (uint16_t c = 0x21; c < 0x7F; ++c) printable.push_back(c);
        const std::vector<uint8_t> font = tests::shx::writeFont({drawing::shx::Kind::textFont, printable});
        writeBytes(folder_ + L"\\own.shx", font.data(), font.size());
        CreateDirectoryW((folder_ + L"\\fonts").c_str(), nullptr);
        writeBytes(folder_ + L"\\fonts\\sub.shx", font.data(), font.size());
        writeDxf(folder_ + L"\\plan.dxf",
                 {{"Standard", "TXT", "hztxt.shx"},
                  {"Own", "own", ""},
                  {"Sub", "fonts\\sub.shx", ""},
                  {"Long", "AGReverence-Roman.shx", ""}},
                 {"{\\Fromans|c0;A}{\\Fmorvane_none.shx;B}{\\FTXT;C}"});
        writeDxf(folder_ + L"\\second.dxf", {{"Other", "gbcbig", "HZTXT.SHX"}}, {});
        platform::KernelHandle(
            CreateFileW((folder_ + L"\\notes.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        auto owned = std::make_unique<ui::main::MainWindow>();
        window_ = owned.get();
        ASSERT_TRUE(platform::loadWindow(std::move(owned), false));
        pump();
    }
    static void TearDownTestSuite() {
        if (window_ && IsWindow(window_->hwnd())) DestroyWindow(window_->hwnd());
        pump();
        for (const wchar_t* f :
             {L"\\own.shx", L"\\fonts\\sub.shx", L"\\plan.dxf", L"\\second.dxf", L"\\notes.txt", L"\\hostile.dxf"})
            DeleteFileW((folder_ + f).c_str());
        RemoveDirectoryW((folder_ + L"\\fonts").c_str());
        RemoveDirectoryW(folder_.c_str());
    }

    static void drop(const std::vector<std::wstring>& files) {
        std::vector<std::wstring> paths;
        for (const auto& f : files) paths.push_back(folder_ + L"\\" + f);
        SendMessageW(window_->hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf(paths)), 0);
        // The drawings are read off the window's thread.
        EXPECT_TRUE(tests::support::pumpUntil([] { return !window_->drawingCheckRunning(); }));
    }
    static std::wstring panel() { return platform::readText(window_->control(L"编辑框1")); }
    static std::wstring count() { return platform::readText(window_->control(L"透明标签_记录数")); }
    static std::vector<Record> rows() {
        std::vector<Record> out;
        auto& list = window_->fontList();
        for (int i = 0; i < list.rowCount(); ++i) out.push_back({list.cell(i, 0), list.cell(i, 1)});
        return out;
    }

    static inline std::wstring folder_;
    static inline ui::main::MainWindow* window_ = nullptr;
};

TEST_F(DropTest, TheListHoldsTheCatalogueRowsOfTheMissingShxFilesOfEveryDrawing) {
    drop({L"plan.dxf", L"second.dxf", L"notes.txt"});
    // Missing: txt.shx, hztxt.shx, romans.shx, morvane_none.shx and the
    // long name the catalogue holds cut (plan); gbcbig.shx (second).
    // own.shx stands beside the drawings, sub.shx where the style says.
    std::vector<Record> expected = catalogueRowsOf(
        {L"txt.shx", L"hztxt.shx", L"romans.shx", L"morvane_none.shx", L"gbcbig.shx", L"AGReverence-Roman.sh"});
    ASSERT_EQ(std::count_if(expected.begin(), expected.end(),
                            [](const Record& r) { return asciiLower(r.name) == L"txt.shx"; }),
              2);
    std::vector<Record> shown = rows();
    EXPECT_EQ(count(), L"共 " + std::to_wstring(expected.size()) + L" 条记录");
    ASSERT_EQ(shown.size(), expected.size());
    // The list's order: names descending, letter case aside.
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(asciiLower(shown[i - 1].name), asciiLower(shown[i].name));
    for (const Record& r : expected) EXPECT_NE(std::find(shown.begin(), shown.end(), r), shown.end()) << r.address;
    EXPECT_TRUE(IsWindowVisible(window_->control(L"按钮_X")));
    EXPECT_TRUE(IsWindowVisible(window_->control(L"编辑框1")));

    const std::wstring report = panel();
    for (const std::wstring& line : std::vector<std::wstring>{
             L"plan.dxf\r\n", L"  TXT.shx  字体、文字中指定  样式 Standard  缺少，可在列表中下载\r\n",
             L"  own.shx  字体  样式 Own  已安装：" + folder_ + L"\r\n",
             L"  sub.shx  字体  样式 Sub  已安装：" + folder_ + L"\\fonts\r\n",
             L"  AGReverence-Roman.shx  字体  样式 Long  缺少，可在列表中下载\r\n",
             L"  morvane_none.shx  文字中指定  样式 Standard  缺少，本软件未收录\r\n",
             L"缺少 5 个字体，其中 4 个可在列表中下载。\r\n", L"second.dxf\r\n",
             L"  HZTXT.SHX  大字体  样式 Other  缺少，可在列表中下载\r\n", L"图纸无法读取：notes.txt（",
             L"按“显示字体列表”查看可下载的字体（共 " + std::to_wstring(expected.size()) + L" 条记录）。\r\n"})
        EXPECT_NE(report.find(line), std::wstring::npos) << utf8(line);
    // One line per file, whatever the letter case or the roles.
    size_t txtLines = 0;
    for (size_t at = report.find(L"  TXT.shx"); at != std::wstring::npos; at = report.find(L"  TXT.shx", at + 1))
        ++txtLines;
    EXPECT_EQ(txtLines, 1u);

    // Every row opens its own record's page, the two txt.shx rows included.
    for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
        opened.clear();
        ListView_SetItemState(window_->fontList().hwnd(), i, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
        window_->OnFontListClicked();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], shown[static_cast<size_t>(i)].address);
    }
    EXPECT_EQ(messageBoxes, 0);
}

// Names no file can have reach the panel whole and short: a name of 65,000
// characters, one with a NUL, and more distinct names than a report lists.
TEST_F(DropTest, HostileNamesGiveTheWholeReportInShortLines) {
    std::vector<std::string> texts;
    std::string codes;
    for (int i = 0; i < 100000; ++i) codes += "\\Fmany" + std::to_string(i) + ";";
    texts.push_back(codes);
    writeDxf(folder_ + L"\\hostile.dxf",
             {{"Huge", std::string(65000, 'x'), ""}, {"Nul", std::string("a\0b.shx", 7), ""}, {"Last", "txt", ""}},
             texts);
    drop({L"hostile.dxf"});
    const std::wstring report = panel();
    EXPECT_EQ(report.rfind(L"hostile.dxf\r\n", 0), 0u);
    EXPECT_NE(
        report.find(L"  " + std::wstring(60, L'x') + L"…  字体  样式 Huge  名称长 65004 个字符，不是字体文件名\r\n"),
        std::wstring::npos);
    EXPECT_NE(report.find(L"  a\uFFFDb.shx  字体  样式 Nul  名称中有文件名不能有的字符，不是字体文件名\r\n"),
              std::wstring::npos);
    EXPECT_NE(report.find(L"  图纸中的字体名超过 1000 个，只列出了前 1000 个。\r\n"), std::wstring::npos);
    EXPECT_NE(report.find(L"个可在列表中下载。\r\n"), std::wstring::npos);
    EXPECT_LT(report.size(), 100000u);
    // The list holds txt.shx, named before the bound.
    const std::vector<Record> expected = catalogueRowsOf({L"txt.shx"}), shown = rows();
    EXPECT_EQ(shown.size(), expected.size());
    for (const Record& r : expected) EXPECT_NE(std::find(shown.begin(), shown.end(), r), shown.end()) << r.address;
}

// Nothing readable, nothing missing: the list shows this drop's missing
// files, none, never the drop's before.
TEST_F(DropTest, AnUnreadableDropListsNothing) {
    drop({L"plan.dxf"});
    ASSERT_FALSE(rows().empty());
    drop({L"notes.txt", L"gone.dwg"});
    EXPECT_EQ(rows(), std::vector<Record>{});
    EXPECT_EQ(count(), L"共 0 条记录");
    EXPECT_NE(panel().find(L"图纸无法读取：gone.dwg（找不到文件）"), std::wstring::npos);
    EXPECT_EQ(panel().find(L"plan.dxf"), std::wstring::npos);
}

// The report is read, not edited; longer than the panel it has a scroll bar
// that moves it; its lines end above 按钮1. The help text that comes back
// is the panel as it always was: editable, no bar, lines to its bottom.
TEST_F(DropTest, TheReportIsReadOnlyWithAScrollBarWhenLongAndClearOfTheButton) {
    HWND help = window_->control(L"编辑框1");
    auto style = [&] { return GetWindowLongW(help, GWL_STYLE); };
    auto linesBottom = [&] {
        RECT lines{};
        SendMessageW(help, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&lines));
        return lines.bottom;
    };
    RECT panelPlace{}, buttonPlace{};
    GetWindowRect(help, &panelPlace);
    GetWindowRect(window_->control(L"按钮1"), &buttonPlace);

    drop({L"plan.dxf"});
    EXPECT_NE(style() & ES_READONLY, 0);
    EXPECT_EQ(style() & WS_VSCROLL, 0) << "a short report has no scroll bar";
    const std::wstring report = panel();
    for (wchar_t key : {L'x', L'\r', L'\b'}) SendMessageW(help, WM_CHAR, key, 1);
    EXPECT_EQ(panel(), report) << "a key changed the report";

    std::vector<std::wstring> many;
    for (int i = 0; i < 60; ++i) many.push_back(L"gone" + std::to_wstring(i) + L".dxf");
    drop(many);
    EXPECT_NE(style() & WS_VSCROLL, 0) << "a long report has no scroll bar";
    EXPECT_LE(panelPlace.top + linesBottom(), buttonPlace.top) << "the report's lines reach under 按钮1";
    // 保存报告 lies in the strip below the lines, clear of the scroll bar.
    HWND link = window_->control(L"透明标签_保存报告");
    RECT linkPlace{}, lines{};
    GetWindowRect(link, &linkPlace);
    SendMessageW(help, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&lines));
    EXPECT_TRUE(IsWindowVisible(link));
    EXPECT_LE(panelPlace.top + lines.bottom, linkPlace.top) << "保存报告 covers the report's lines";
    EXPECT_LE(linkPlace.right, buttonPlace.left) << "保存报告 lies under 按钮1";
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(help, SB_VERT, &bar));
    EXPECT_EQ(bar.nMax + 1, SendMessageW(help, EM_GETLINECOUNT, 0, 0));
    EXPECT_EQ(bar.nPos, 0);
    SendMessageW(help, WM_VSCROLL, SB_PAGEDOWN, 0);
    ASSERT_TRUE(GetScrollInfo(help, SB_VERT, &bar));
    EXPECT_EQ(bar.nPos, static_cast<int>(bar.nPage)) << "a page down by the bar";
    EXPECT_EQ(SendMessageW(help, EM_GETFIRSTVISIBLELINE, 0, 0), bar.nPos) << "the bar and the text disagree";
    SendMessageW(help, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(SendMessageW(help, EM_GETFIRSTVISIBLELINE, 0, 0),
              SendMessageW(help, EM_GETLINECOUNT, 0, 0) - static_cast<LRESULT>(bar.nPage));

    window_->OnClearButtonClicked();
    pump();
    EXPECT_FALSE(IsWindowVisible(link)) << "保存报告 shows with the help text";
    EXPECT_EQ(style() & (ES_READONLY | WS_VSCROLL), 0);
    RECT client{};
    GetClientRect(help, &client);
    EXPECT_GT(linesBottom(), client.bottom - 20) << "the help text's lines end above the panel's bottom";
}

TEST_F(DropTest, TheReportGivesWayToTheHelpTextAtTheNextRefresh) {
    drop({L"plan.dxf"});
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // report begins with the drawing's name.
    ASSERT_EQ(panel().rfind(L"plan.dxf", 0), 0u);
    window_->OnClearButtonClicked();
    pump();
    EXPECT_EQ(panel(), platform::loadTextResource(IDR_HELP_TEXT));
    EXPECT_EQ(count(), L"共 2055 条记录");
    EXPECT_FALSE(IsWindowVisible(window_->control(L"按钮_X")));
}

TEST_F(DropTest, ADisabledWindowGivesTheDropBackUnread) {
    drop({L"plan.dxf"});
    const std::wstring report = panel();
    const std::vector<Record> before = rows();
    EnableWindow(window_->hwnd(), FALSE);
    // Built here and not through drop(), because the handle is needed again after the message. The
    // other drawing is used so that reading it would change the report.
    HGLOBAL memory = dropOf({folder_ + L"\\second.dxf"});
    // A disabled window still receives sent messages; Windows withholds only mouse and keyboard
    // input. The refusal therefore has to come from the window's own handler.
    SendMessageW(window_->hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    pump();
    // Enabled again before the checks, so that a failure does not hand a disabled window to the
    // next test.
    EnableWindow(window_->hwnd(), TRUE);
    EXPECT_EQ(panel(), report);
    EXPECT_EQ(rows(), before);
    // DragFinish gave the block back.
    EXPECT_EQ(GlobalFlags(memory), UINT(GMEM_INVALID_HANDLE));
}

}  // namespace
