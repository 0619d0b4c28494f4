#include "ui/main/main_window.h"

#include <commctrl.h>

#include "platform/platform.h"
#include "platform/resources.h"
#include "platform/program.h"
#include "ui/controls/window_shape.h"
#include "build_settings.h"
#include "catalogue/catalogue_file.h"
#include "resources/resource_ids.h"
#include "ui/about/about_window.h"
#include "ui/controls/control_table.h"
#include "ui/controls/skin.h"
#include "ui/main/main_window_impl.h"

namespace morvane::ui {
namespace {

constexpr int kWidth = 585;
constexpr int kHeight = 527;
constexpr COLORREF kShapeKey = 0x00FF00;
constexpr COLORREF kHeaderText = RGB(236, 236, 236);
constexpr COLORREF kCountText = RGB(244, 155, 96);
constexpr COLORREF kListText = 0x002776ED;
constexpr int kSkinScheme = 2;  // olive green
constexpr wchar_t kConnectionFailed[] = L"数据库连接失败！！";
constexpr int kFirstControlId = 1000;

const FontSpec kSimSun16Bold{L"宋体", 16, FW_BOLD};
const FontSpec kSimSun10{L"宋体", 10, FW_NORMAL};
const FontSpec kSimSun12{L"宋体", 12, FW_NORMAL};
const FontSpec kSimSun16{L"宋体", 16, FW_NORMAL};
constexpr COLORREF kWhite = RGB(255, 255, 255);

}  // namespace

bool IsSearchText(std::wstring_view text) { return !text.empty() && text != platform::searchPlaceholder; }

MainWindow::MainWindow(std::vector<std::wstring> startDrawings)
    : background_(IDR_MAIN_BACKGROUND), startDrawings_(std::move(startDrawings)) {}
MainWindow::~MainWindow() = default;

platform::WindowFrame MainWindow::frame() const {
    platform::WindowFrame f;
    f.title = L"Morvane";
    f.width = kWidth;
    f.height = kHeight;
    f.minimizeBox = true;
    f.icon = IDI_PROGRAM;
    return f;
}

bool MainWindow::createControls() {
    // The control table, from the top of the stacking order to the bottom.
    // clang-format off
    static const ControlRow<MainWindow> kControls[] = {
        {.name = L"按钮1", .control = &MainWindow::showListButton_, .x = 424, .y = 472, .width = 144, .height = 40,
         .tabStop = true, .text = L"显示字体列表", .font = kSimSun16Bold},
        {.name = L"编辑框1", .control = &MainWindow::helpText_, .x = 3, .y = 112, .width = 579, .height = 409,
         .tabStop = true, .textResource = IDR_HELP_TEXT, .backColor = kWhite, .multiLine = true},
        {.name = L"透明标签_关于1", .control = &MainWindow::helpLink_, .x = 496, .y = 4, .width = 29, .height = 18,
         .text = L"说明", .textColor = kHeaderText, .pointer = Pointer::Hand},
        {.name = L"透明标签_记录数", .control = &MainWindow::countLabel_, .x = 22, .y = 71, .width = 96, .height = 16,
         .textColor = kCountText},
        {.name = L"透明标签_cad", .control = &MainWindow::titleText_, .x = 31, .y = 5, .width = 169, .height = 18,
         .text = L"Morvane  2011.8月", .textColor = kHeaderText},
        {.name = L"透明标签_官网1", .control = &MainWindow::chatLink_, .x = 412, .y = 4, .width = 29, .height = 18,
         .text = L"留言", .textColor = kHeaderText, .pointer = Pointer::Hand},
        {.name = L"透明标签_官网", .control = &MainWindow::homePageLink_, .x = 370, .y = 4, .width = 29, .height = 18,
         .text = L"官网", .textColor = kHeaderText, .pointer = Pointer::Hand},
        {.name = L"图形按钮1", .control = &MainWindow::closeButton_, .x = 552, .y = 1, .width = 28, .height = 28,
         .pointer = Pointer::Hand, .picture = IDR_CLOSE_NORMAL, .hotPicture = IDR_CLOSE_HOT},
        {.name = L"透明标签_关于", .control = &MainWindow::aboutLink_, .x = 454, .y = 4, .width = 29, .height = 18,
         .text = L"关于", .textColor = kHeaderText, .pointer = Pointer::Hand},
        {.name = L"图片框_搜索", .control = &MainWindow::magnifier_, .x = 568, .y = 96, .width = 13, .height = 13,
         .picture = IDR_SEARCH_MAGNIFIER},
        {.name = L"按钮_X", .control = &MainWindow::clearButton_, .x = 564, .y = 94, .width = 18, .height = 18,
         .visible = false, .tabStop = true, .text = L"╳", .font = kSimSun10},
        {.name = L"编辑框_搜索", .control = &MainWindow::searchBox_, .x = 2, .y = 93, .width = 579, .height = 20,
         .tabStop = true, .tabOrder = 10, .textColor = kHintColor, .backColor = kWhite, .font = kSimSun12,
         .sunkenBorder = true},
        {.name = L"透明标签_标题", .control = &MainWindow::dragArea_, .x = 5, .y = 6, .width = 571, .height = 82},
        {.name = L"超级列表框1", .control = &MainWindow::fontList_, .x = 2, .y = 112, .width = 580, .height = 409,
         .tabStop = true, .textColor = kListText, .backColor = kWhite, .font = kSimSun16},
    };
    // clang-format on
    std::vector<platform::ControlEntry> entries;
    if (!createControlTable<MainWindow>(*this, kControls, kFirstControlId, entries)) return false;
    for (platform::ControlEntry& entry : entries) addControl(std::move(entry));
    bindHandlers();
    return true;
}

void MainWindow::bindHandlers() {
    dragArea_.onLeftButtonDown = [this](int, int, unsigned) { dragWindow(); };
    closeButton_.onClick = [this] { platform::destroyWindow(*this); };
    homePageLink_.onLeftButtonDown = [](int, int, unsigned) { platform::openAddress(settings::homePageAddress); };
    chatLink_.onLeftButtonDown = [this](int, int, unsigned) { openChatPage(); };
    aboutLink_.onLeftButtonDown = [](int, int, unsigned) { showAboutWindow(); };
    helpLink_.onLeftButtonDown = [this](int, int, unsigned) { showInstructions(); };
    showListButton_.onClick = [this] { hideInstructions(); };

    searchBox_.onGotFocus = [this] { OnSearchBoxGotFocus(); };
    searchBox_.onLostFocus = [this] { OnSearchBoxLostFocus(); };
    searchBox_.onTextChanged = [this] { OnSearchBoxTextChanged(); };
    clearButton_.onClick = [this] { OnClearButtonClicked(); };

    fontList_.onClick = [this] { OnFontListClicked(); };
    fontList_.onRowActivated = [this] { OnFontListActivated(); };
}

void MainWindow::onCreated() {
    switchSkinOn(kSkinScheme);
    background_.shapeWindow(hwnd(), kShapeKey);

    catalogue::ExtractCatalogue(catalogue::CatalogueFilePath());
    if (!数据库连接1.ConnectCatalogue(catalogue::CatalogueFilePath(), L"")) {
        platform::messageBox(kConnectionFailed, MB_OK | MB_ICONINFORMATION, platform::kDefaultMessageCaption);
        platform::endProgram(0);
    }
    platform::searchPlaceholder = kSearchHint;
    searchBox_.setText(platform::searchPlaceholder);
    记录集1.BindConnection(数据库连接1);
    PrepareFontList();
    acceptDrawings();
}

void MainWindow::paintBackground(HDC dc) { background_.paint(dc); }

bool MainWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && fontList_.handleNotify(*header, result)) return true;
    }
    if (handleDrawingMessage(message, wParam)) {
        result = 0;
        return true;
    }
    return handleParentMessage(message, wParam, lParam, result);
}

void MainWindow::dragWindow() { platform::sendMessage(hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0); }

void MainWindow::openChatPage() {
    std::wstring address = L"http://";
    address += settings::chatHost;
    address += L"/msgrd?V=1&Uin=";
    address += settings::chatAccount;
    address += L"&Site=";
    address += settings::chatSiteLabel;
    address += L"&Menu=yes";
    platform::openAddress(address);
}

std::unique_ptr<platform::Window> createMainWindow(std::vector<std::wstring> drawings) {
    return std::make_unique<MainWindow>(std::move(drawings));
}

}  // namespace morvane::ui
