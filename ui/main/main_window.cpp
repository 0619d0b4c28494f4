#include "ui/main/main_window.h"

#include <commctrl.h>

#include "app/platform.h"
#include "app/resources.h"
#include "app/shell.h"
#include "app/window_shape.h"
#include "build_settings.h"
#include "catalogue/catalogue_file.h"
#include "resources/resource_ids.h"
#include "ui/about/about_window.h"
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

enum class Kind { PushButton, EditBox, MultiLineEditBox, Label, PictureButton, PictureBox, ListView };

// Where a control's text comes from when the table cannot hold it.
enum class Content { Table, HelpText, CloseButtonPictures, Magnifier };

struct ControlRow {
    const wchar_t* name;
    Kind kind;
    int x, y, width, height;
    bool visible;
    bool tabStop;
    int tabOrder;
    const wchar_t* text;
    COLORREF color;  // text colour
    FontSpec font;
    Pointer pointer;
    Content content;
};

const FontSpec kGuiFont{};
const FontSpec kSimSun16Bold{L"宋体", 16, FW_BOLD};
const FontSpec kSimSun10{L"宋体", 10, FW_NORMAL};
const FontSpec kSimSun12{L"宋体", 12, FW_NORMAL};
const FontSpec kSimSun16{L"宋体", 16, FW_NORMAL};

// The control table, from the top of the stacking order to the bottom.
const ControlRow kControls[] = {
    {L"按钮1", Kind::PushButton, 424, 472, 144, 40, true, true, 0, L"显示字体列表", 0, kSimSun16Bold, Pointer::Usual, Content::Table},
    {L"编辑框1", Kind::MultiLineEditBox, 3, 112, 579, 409, true, true, 0, L"", RGB(0, 0, 0), kGuiFont, Pointer::Usual, Content::HelpText},
    {L"透明标签_关于1", Kind::Label, 496, 4, 29, 18, true, false, 0, L"说明", kHeaderText, kGuiFont, Pointer::Hand, Content::Table},
    {L"透明标签_记录数", Kind::Label, 22, 71, 96, 16, true, false, 0, L"", kCountText, kGuiFont, Pointer::Usual, Content::Table},
    {L"透明标签_cad", Kind::Label, 31, 5, 169, 18, true, false, 0, L"Morvane  2011.8月", kHeaderText, kGuiFont, Pointer::Usual, Content::Table},
    {L"透明标签_官网1", Kind::Label, 412, 4, 29, 18, true, false, 0, L"留言", kHeaderText, kGuiFont, Pointer::Hand, Content::Table},
    {L"透明标签_官网", Kind::Label, 370, 4, 29, 18, true, false, 0, L"官网", kHeaderText, kGuiFont, Pointer::Hand, Content::Table},
    {L"图形按钮1", Kind::PictureButton, 552, 1, 28, 28, true, false, 0, L"", 0, kGuiFont, Pointer::Hand, Content::CloseButtonPictures},
    {L"透明标签_关于", Kind::Label, 454, 4, 29, 18, true, false, 0, L"关于", kHeaderText, kGuiFont, Pointer::Hand, Content::Table},
    {L"图片框_搜索", Kind::PictureBox, 568, 96, 13, 13, true, false, 0, L"", 0, kGuiFont, Pointer::Usual, Content::Magnifier},
    {L"按钮_X", Kind::PushButton, 564, 94, 18, 18, false, true, 0, L"╳", 0, kSimSun10, Pointer::Usual, Content::Table},
    {L"编辑框_搜索", Kind::EditBox, 2, 93, 579, 20, true, true, 10, L"", kHintColor, kSimSun12, Pointer::Usual, Content::Table},
    {L"透明标签_标题", Kind::Label, 5, 6, 571, 82, true, false, 0, L"", kHeaderText, kGuiFont, Pointer::Usual, Content::Table},
    {L"超级列表框1", Kind::ListView, 2, 112, 580, 409, true, true, 0, L"", kListText, kSimSun16, Pointer::Usual, Content::Table},
};

template <class Args>
void fillCommon(Args& args, const ControlRow& row, HWND parent, int id) {
    args.parent = parent;
    args.id = id;
    args.x = row.x;
    args.y = row.y;
    args.width = row.width;
    args.height = row.height;
    args.text = row.text;
    args.visible = false;  // the window shows them once all exist
    args.tabStop = row.tabStop;
    args.pointer = row.pointer;
}

std::unique_ptr<Control> createControl(const ControlRow& row, HWND parent, int id) {
    switch (row.kind) {
    case Kind::PushButton: {
        PushButtonArgs args;
        fillCommon(args, row, parent, id);
        args.font = row.font;
        auto c = std::make_unique<PushButton>();
        c->create(args);
        return c;
    }
    case Kind::EditBox:
    case Kind::MultiLineEditBox: {
        EditBoxArgs args;
        fillCommon(args, row, parent, id);
        args.font = row.font;
        args.multiLine = row.kind == Kind::MultiLineEditBox;
        args.sunkenBorder = !args.multiLine;
        args.textColor = row.color;
        args.backColor = RGB(255, 255, 255);
        if (row.content == Content::HelpText) args.text = app::loadTextResource(IDR_HELP_TEXT);
        auto c = std::make_unique<EditBox>();
        c->create(args);
        return c;
    }
    case Kind::Label: {
        LabelArgs args;
        fillCommon(args, row, parent, id);
        args.textColor = row.color;
        args.font = row.font;
        auto c = std::make_unique<TransparentLabel>();
        c->create(args);
        return c;
    }
    case Kind::PictureButton: {
        PictureButtonArgs args;
        fillCommon(args, row, parent, id);
        args.normal = Picture::sharedFromResource(IDR_CLOSE_NORMAL);
        args.hot = Picture::sharedFromResource(IDR_CLOSE_HOT);
        auto c = std::make_unique<PictureButton>();
        c->create(args);
        return c;
    }
    case Kind::PictureBox: {
        PictureBoxArgs args;
        fillCommon(args, row, parent, id);
        args.picture = Picture::sharedFromResource(IDR_SEARCH_MAGNIFIER);
        auto c = std::make_unique<PictureBox>();
        c->create(args);
        return c;
    }
    case Kind::ListView: {
        ListViewArgs args;
        fillCommon(args, row, parent, id);
        args.font = row.font;
        args.textColor = row.color;
        args.backColor = RGB(255, 255, 255);
        auto c = std::make_unique<FontListView>();
        c->create(args);
        return c;
    }
    }
    return nullptr;
}

}  // namespace

bool IsSearchText(std::wstring_view text) { return !text.empty() && text != app::searchPlaceholder; }

MainWindow::MainWindow() = default;
MainWindow::~MainWindow() = default;

Control* MainWindow::control(std::wstring_view name) const {
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second.get();
}

app::WindowFrame MainWindow::frame() const {
    app::WindowFrame f;
    f.title = L"Morvane";
    f.width = kWidth;
    f.height = kHeight;
    f.minimizeBox = true;
    f.icon = IDI_PROGRAM;
    return f;
}

void MainWindow::createControls() {
    int id = 1000;
    for (const auto& row : kControls) {
        auto c = createControl(row, hwnd(), id++);
        addControl({row.name, c ? c->hwnd() : nullptr, row.tabStop, row.tabOrder, row.visible});
        controls_.emplace(row.name, std::move(c));
    }
    bindHandlers();
}

void MainWindow::bindHandlers() {
    as<TransparentLabel>(L"透明标签_标题").onLeftButtonDown = [this](int, int, unsigned) { dragWindow(); };
    as<PictureButton>(L"图形按钮1").onClick = [this] { app::destroyWindow(*this); };
    as<TransparentLabel>(L"透明标签_官网").onLeftButtonDown = [](int, int, unsigned) {
        app::openAddress(settings::homePageAddress);
    };
    as<TransparentLabel>(L"透明标签_官网1").onLeftButtonDown = [this](int, int, unsigned) { openChatPage(); };
    as<TransparentLabel>(L"透明标签_关于").onLeftButtonDown = [](int, int, unsigned) { showAboutWindow(); };
    as<TransparentLabel>(L"透明标签_关于1").onLeftButtonDown = [this](int, int, unsigned) { showInstructions(); };
    as<PushButton>(L"按钮1").onClick = [this] { hideInstructions(); };

    auto& search = as<EditBox>(L"编辑框_搜索");
    search.onGotFocus = [this] { OnSearchBoxGotFocus(); };
    search.onLostFocus = [this] { OnSearchBoxLostFocus(); };
    search.onTextChanged = [this] { OnSearchBoxTextChanged(); };
    as<PushButton>(L"按钮_X").onClick = [this] { OnClearButtonClicked(); };

    auto& list = as<FontListView>(L"超级列表框1");
    list.onClick = [this] { OnFontListClicked(); };
    list.onRowActivated = [this] { OnFontListActivated(); };
}

void MainWindow::onCreated() {
    switchSkinOn(kSkinScheme);
    app::setWindowShape(hwnd(), background(), kShapeKey);

    catalogue::ExtractCatalogue(catalogue::CatalogueFilePath());
    if (!数据库连接1.ConnectCatalogue(catalogue::CatalogueFilePath(), L"")) {
        app::messageBox(kConnectionFailed, MB_OK | MB_ICONINFORMATION, app::kDefaultMessageCaption);
        app::endProgram(0);
    }
    app::searchPlaceholder = kSearchHint;
    as<EditBox>(L"编辑框_搜索").setText(app::searchPlaceholder);
    记录集1.BindConnection(数据库连接1);
    PrepareFontList();
}

const Picture& MainWindow::background() {
    // Decoded once; every later paint reuses it.
    if (!background_) background_ = std::make_unique<Picture>(Picture::fromResource(IDR_MAIN_BACKGROUND));
    return *background_;
}

void MainWindow::paintBackground(HDC dc) { background().drawAt(dc, 0, 0); }

bool MainWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // The list already asks for texts while it is being made, before it is in the table.
        auto* list = static_cast<FontListView*>(control(L"超级列表框1"));
        if (header && list && list->handleNotify(*header, result)) return true;
    }
    return handleParentMessage(message, wParam, lParam, result);
}

void MainWindow::onDestroyed() {
    // The controls' windows went with the window; the database objects and
    // the control objects go with this object.
}

void MainWindow::dragWindow() { app::sendMessage(hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0); }

void MainWindow::openChatPage() {
    std::wstring address = L"http://";
    address += settings::chatHost;
    address += L"/msgrd?V=1&Uin=";
    address += settings::chatAccount;
    address += L"&Site=";
    address += settings::chatSiteLabel;
    address += L"&Menu=yes";
    app::openAddress(address);
}

std::unique_ptr<app::Window> createMainWindow() { return std::make_unique<MainWindow>(); }

}  // namespace morvane::ui
