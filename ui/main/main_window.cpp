/*
 * Builds the program's main window: its frame, its table of controls, the handlers that tie them
 * to the window's methods, its start-up, and its keyboard and message routing. createControls
 * makes the controls and then binds their events. onCreated puts on the skin and the outline,
 * writes out and opens the catalogue, and fills the list; its steps build on one another and must
 * keep their order. Later input arrives through the bound handlers, onKeyDown or onMessage, which
 * lead to the search, list, report and drawing-check methods. The text searchPlaceholder is shared
 * state: it tells the hint standing in the search box from a real search.
 */
#include "ui/main/main_window.h"

#include <commctrl.h>

#include "build_settings.h"
#include "catalogue/catalogue_file.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "resources/resource_ids.h"
#include "ui/about/about_window.h"
#include "ui/controls/control_table.h"
#include "ui/controls/skin.h"
#include "ui/controls/window_shape.h"
#include "ui/main/main_window_impl.h"

namespace ui::main {
namespace {

// The control table's coordinates are laid out inside these two sizes: the font list, for
// instance, ends at 2 + 580 = 582 across and 112 + 409 = 521 down. A change here needs the table
// and the background picture changed with it.
constexpr int kWidth = 585;
constexpr int kHeight = 527;
constexpr COLORREF kCountText = RGB(244, 155, 96);
// A COLORREF holds its bytes as 0x00BBGGRR, so this is red 0xED, green 0x76, blue 0x27, the same
// as RGB(237, 118, 39): an orange, not a blue.
constexpr COLORREF kListText = 0x002776ED;
// A link on the white report panel, as a link in a page of text looks.
constexpr COLORREF kPanelLinkText = RGB(0, 80, 200);
constexpr controls::SkinScheme kSkinScheme = controls::SkinScheme::OliveGreen;
constexpr wchar_t kConnectionFailed[] = L"数据库连接失败！！";

const controls::FontSpec kSimSun16Bold{L"宋体", 16, FW_BOLD};
const controls::FontSpec kSimSun10{L"宋体", 10, FW_NORMAL};
const controls::FontSpec kSimSun12{L"宋体", 12, FW_NORMAL};
const controls::FontSpec kSimSun16{L"宋体", 16, FW_NORMAL};
const controls::FontSpec kSimSun12Link{L"宋体", 12, FW_NORMAL, true};
constexpr COLORREF kWhite = RGB(255, 255, 255);

using Row = controls::ControlRow<MainWindow>;
using Button = controls::PushButtonRow<MainWindow>;
using Edit = controls::EditBoxRow<MainWindow>;
using Label = controls::LabelRow<MainWindow>;
using PictureButton = controls::PictureButtonRow<MainWindow>;
using PictureBox = controls::PictureBoxRow<MainWindow>;
using List = controls::ListViewRow<MainWindow>;
using controls::kHeaderTextColor;
using controls::Pointer;

}  // namespace

// Empty until onCreated fills it with the hint, and empty again after releaseSearchPlaceholder.
std::wstring searchPlaceholder;

// clear alone may keep the buffer, so shrink_to_fit asks for it to be given back. From then on
// IsSearchText takes the hint itself for a search.
void releaseSearchPlaceholder() {
    searchPlaceholder.clear();
    searchPlaceholder.shrink_to_fit();
}

// The empty box and the untouched hint both mean no search, for which RefreshList opens the full
// listing. The comparison is exact: the hint with one more character typed into it counts as a
// search.
bool IsSearchText(std::wstring_view text) { return !text.empty() && text != searchPlaceholder; }

// The command line's drawings wait in startDrawings_ until the message posted by acceptDrawings is
// handled, which moves them out.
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
    static const Row kControls[] = {
        {.name = L"按钮1", .x = 424, .y = 472, .width = 144, .height = 40, .kind = Button{
            .control = &MainWindow::showListButton_, .text = L"显示字体列表", .look = {.font = kSimSun16Bold}},
         .tabStop = true},
        // Over the panel's strip below the report's lines, left of 按钮1;
        // shown while a report is.
        {.name = L"透明标签_保存报告", .x = 350, .y = 483, .width = 58, .height = 18, .kind = Label{
            .control = &MainWindow::saveReportLink_, .text = L"保存报告",
            .look = {.textColor = kPanelLinkText, .font = kSimSun12Link}},
         .visible = false, .pointer = Pointer::Hand},
        {.name = L"编辑框1", .x = 3, .y = 112, .width = 579, .height = 409, .kind = Edit{
            .control = &MainWindow::helpText_, .textResource = IDR_HELP_TEXT,
            .look = {.multiLine = true, .backColor = kWhite}},
         .tabStop = true},
        {.name = L"透明标签_关于1", .x = 496, .y = 4, .width = 29, .height = 18, .kind = Label{
            .control = &MainWindow::helpLink_, .text = L"说明", .look = {.textColor = kHeaderTextColor}},
         .pointer = Pointer::Hand},
        {.name = L"透明标签_记录数", .x = 22, .y = 71, .width = 96, .height = 16, .kind = Label{
            .control = &MainWindow::countLabel_, .look = {.textColor = kCountText}}},
        {.name = L"透明标签_cad", .x = 31, .y = 5, .width = 169, .height = 18, .kind = Label{
            .control = &MainWindow::titleText_, .text = L"Morvane  2011.8月", .look = {.textColor = kHeaderTextColor}}},
        {.name = L"透明标签_官网1", .x = 412, .y = 4, .width = 29, .height = 18, .kind = Label{
            .control = &MainWindow::chatLink_, .text = L"留言", .look = {.textColor = kHeaderTextColor}},
         .pointer = Pointer::Hand},
        {.name = L"透明标签_官网", .x = 370, .y = 4, .width = 29, .height = 18, .kind = Label{
            .control = &MainWindow::homePageLink_, .text = L"官网", .look = {.textColor = kHeaderTextColor}},
         .pointer = Pointer::Hand},
        {.name = L"透明标签_打开图纸", .x = 299, .y = 4, .width = 58, .height = 18, .kind = Label{
            .control = &MainWindow::openDrawingLink_, .text = L"打开图纸", .look = {.textColor = kHeaderTextColor}},
         .pointer = Pointer::Hand},
        {.name = L"透明标签_打开文件夹", .x = 214, .y = 4, .width = 72, .height = 18, .kind = Label{
            .control = &MainWindow::openFolderLink_, .text = L"打开文件夹", .look = {.textColor = kHeaderTextColor}},
         .pointer = Pointer::Hand},
        {.name = L"图形按钮1", .x = 552, .y = 1, .width = 28, .height = 28, .kind = PictureButton{
            .control = &MainWindow::closeButton_, .picture = IDR_CLOSE_NORMAL, .hotPicture = IDR_CLOSE_HOT},
         .pointer = Pointer::Hand},
        {.name = L"透明标签_关于", .x = 454, .y = 4, .width = 29, .height = 18, .kind = Label{
            .control = &MainWindow::aboutLink_, .text = L"关于", .look = {.textColor = kHeaderTextColor}},
         .pointer = Pointer::Hand},
        {.name = L"图片框_搜索", .x = 568, .y = 96, .width = 13, .height = 13, .kind = PictureBox{
            .control = &MainWindow::magnifier_, .picture = IDR_SEARCH_MAGNIFIER}},
        {.name = L"按钮_X", .x = 564, .y = 94, .width = 18, .height = 18, .kind = Button{
            .control = &MainWindow::clearButton_, .text = L"╳", .look = {.font = kSimSun10}},
         .visible = false, .tabStop = true},
        {.name = L"编辑框_搜索", .x = 2, .y = 93, .width = 579, .height = 20, .kind = Edit{
            .control = &MainWindow::searchBox_,
            .look = {.font = kSimSun12, .sunkenBorder = true, .textColor = kHintColor, .backColor = kWhite}},
         .tabStop = true, .tabOrder = 10},
        {.name = L"透明标签_标题", .x = 5, .y = 6, .width = 571, .height = 82, .kind = Label{
            .control = &MainWindow::dragArea_}},
        {.name = L"超级列表框1", .x = 2, .y = 112, .width = 580, .height = 409, .kind = List{
            .control = &MainWindow::fontList_,
            .look = {.font = kSimSun16, .textColor = kListText, .backColor = kWhite}},
         .tabStop = true},
    };
    // clang-format on
    std::vector<platform::ControlEntry> entries;
    // On failure nothing has been added to the window and no handler is bound.
    if (!controls::createControlTable<MainWindow>(*this, kControls, entries)) return false;
    for (platform::ControlEntry& entry : entries) addControl(std::move(entry));
    // Bound after all controls exist, so events raised during their creation do not reach the
    // window's methods.
    bindHandlers();
    return true;
}

// The lambdas may capture this because the controls are members of the window and end with it.
void MainWindow::bindHandlers() {
    // The title links lie above this label in the table and so in the stacking order; a press on
    // one of them reaches the link and does not drag the window.
    dragArea_.onLeftButtonDown = [this](int, int, unsigned) { dragWindow(); };
    closeButton_.onClick = [this] { platform::destroyWindow(*this); };
    homePageLink_.onLeftButtonDown = [](int, int, unsigned) { platform::openAddress(resources::homePageAddress); };
    chatLink_.onLeftButtonDown = [this](int, int, unsigned) { openChatPage(); };
    aboutLink_.onLeftButtonDown = [](int, int, unsigned) { about::showAboutWindow(); };
    // Shows the panel with whatever it holds at the time: the help text, or a drawing report that
    // has not been ended.
    helpLink_.onLeftButtonDown = [this](int, int, unsigned) { showInstructions(); };
    openDrawingLink_.onLeftButtonDown = [this](int, int, unsigned) { openDrawings(); };
    openFolderLink_.onLeftButtonDown = [this](int, int, unsigned) { openFolder(); };
    showListButton_.onClick = [this] { hideInstructions(); };
    saveReportLink_.onLeftButtonDown = [this](int, int, unsigned) { saveDrawingReport(); };

    searchBox_.onGotFocus = [this] { OnSearchBoxGotFocus(); };
    searchBox_.onLostFocus = [this] { OnSearchBoxLostFocus(); };
    searchBox_.onTextChanged = [this] { OnSearchBoxTextChanged(); };
    clearButton_.onClick = [this] { OnClearButtonClicked(); };

    fontList_.onClick = [this] { OnFontListClicked(); };
    fontList_.onRowActivated = [this] { OnFontListActivated(); };
}

void MainWindow::onCreated() {
    controls::switchSkinOn(kSkinScheme);
    platform::startStepDone(L"skin on");
    background_.shapeWindow(hwnd());
    platform::startStepDone(L"window shaped");

    catalogue::ExtractCatalogue(catalogue::CatalogueFilePath());
    platform::startStepDone(L"catalogue written");
    // The list's steps below read through this connection, so a failed one ends the program once
    // the user has closed the message.
    if (!数据库连接1.ConnectCatalogue(catalogue::CatalogueFilePath(), L"")) {
        platform::messageBox(kConnectionFailed, MB_OK | MB_ICONINFORMATION, platform::kDefaultMessageCaption);
        platform::endProgram(0);
    }
    platform::startStepDone(L"catalogue opened");
    // Set before the list is filled: RefreshList reads the box, finds it equal to the placeholder
    // and opens the full listing instead of searching for the hint.
    searchPlaceholder = kSearchHint;
    searchBox_.setText(searchPlaceholder);
    // Must come before PrepareFontList, which opens 记录集1 for its first listing.
    记录集1.BindConnection(数据库连接1);
    platform::startStepDone(L"search hint written");
    // Inserts the list's two columns besides filling it, so it belongs here once; later refills go
    // through RefreshList.
    PrepareFontList();
    platform::startStepDone(L"list filled");
    // Comes after the list is filled because RefreshList ends by stopping any drawing check under
    // way.
    acceptDrawings();
}

// Drawn from the same corner the outline was cut from, so picture and window edge coincide.
void MainWindow::paintBackground(HDC dc) { background_.paint(dc); }

bool MainWindow::onKeyDown(WPARAM key, bool ctrl, bool shift, bool alt) {
    // Letter keys arrive as their capital's code with or without Shift. Alt is ruled out because
    // AltGr is reported as Ctrl+Alt on many keyboard layouts.
    if (key == 'O' && ctrl && !alt) {
        if (shift) {
            openFolder();
        } else {
            openDrawings();
        }
        return true;
    }
    // Passes on saveDrawingReport's own answer, so the key counts as handled only when that
    // returns true.
    if (key == 'S' && ctrl && !shift && !alt) return saveDrawingReport();
    return false;
}

// Offers a message first to the font list, then to the drawing check, then to the controls' common
// handling; the first to claim it ends the search. handleDrawingMessage claims WM_TIMER for its
// progress timer alone, so other timers go on to the last step.
bool MainWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && fontList_.handleNotify(*header, result)) return true;
    }
    if (handleDrawingMessage(message, wParam)) {
        result = 0;
        return true;
    }
    return controls::handleParentMessage(message, wParam, lParam, result);
}

// Tells the window that its caption was pressed, at which Windows runs its usual move loop
// although the press fell on a label.
void MainWindow::dragWindow() { platform::sendMessage(hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0); }

void MainWindow::openChatPage() {
    // No account set: no page to chat on, as a link that fails opens nothing.
    if (resources::chatAccount[0] == L'\0') return;
    // Host, account and label are appended as they stand, so each must already be in the form an
    // address needs.
    std::wstring address = L"http://";
    address += resources::chatHost;
    address += L"/msgrd?V=1&Uin=";
    address += resources::chatAccount;
    address += L"&Site=";
    address += resources::chatSiteLabel;
    address += L"&Menu=yes";
    platform::openAddress(address);
}

// Returned as the platform's Window, so a caller needs no knowledge of MainWindow or its
// implementation header.
std::unique_ptr<platform::Window> createMainWindow(std::vector<std::wstring> drawings) {
    return std::make_unique<MainWindow>(std::move(drawings));
}

}  // namespace ui::main
