// MainWindow: the program's start-up window. Its control table is data
// (main_window.cpp); its handlers are spread over the files of this folder
// by the part of the window they serve: the frame and header links
// (main_window.cpp), the font list (font_list.cpp), the search box
// (search_box.cpp), the instructions panel (instructions.cpp), and the
// drawings and folders dropped (drawing_drop.cpp) or opened
// (open_drawings.cpp).
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_queries.h"
#include "platform/window.h"
#include "platform/workers.h"
#include "ui/controls/edit_box.h"
#include "ui/controls/label.h"
#include "ui/controls/list_view.h"
#include "ui/controls/picture.h"
#include "ui/controls/picture_box.h"
#include "ui/controls/picture_button.h"
#include "ui/controls/push_button.h"
#include "ui/controls/window_shape.h"
#include "ui/main/drawing_check.h"
#include "ui/main/main_window.h"

namespace ui::main {

// The search hint that the creation handler puts into searchPlaceholder,
// and the colours of the search box's text while it shows the hint and
// while the user types.
inline constexpr wchar_t kSearchHint[] = L"  请输入CAD字体名称查询";
inline constexpr COLORREF kHintColor = 0x808080;
inline constexpr COLORREF kTypingColor = 0x000000;

// True when `text` is neither empty nor exactly searchPlaceholder.
bool IsSearchText(std::wstring_view text);

// The window is also where its list's rows come from: row k of the list is
// record n − 1 − k of 记录集1's answer of n records.
class MainWindow : public platform::Window, private controls::ListRows {
public:
    explicit MainWindow(std::vector<std::wstring> startDrawings = {});
    ~MainWindow() override;

    // Font list and record count.
    void PrepareFontList();
    void RefreshList();
    void OnFontListClicked();
    void OnFontListActivated();

    // Search box.
    void OnSearchBoxGotFocus();
    void OnSearchBoxLostFocus();
    void OnSearchBoxTextChanged();
    void OnClearButtonClicked();

    // Instructions panel.
    void showInstructions();
    void hideInstructions();
    // A drawing report in the panel, for reading, until endDrawingReport
    // brings the help text back.
    void showReport(const std::wstring& report);

    // Drawings and folders dropped or named on the command line
    // (drawing_drop.cpp): checked off the window's thread, then a report of
    // their fonts in 编辑框1, the catalogue's rows of the missing SHX files
    // in the list. A check under way is replaced.
    void showDrawingFonts(const std::vector<std::wstring>& paths);
    // Stops a check under way; with `report`, shows what it found so far.
    // False when none was under way.
    bool stopDrawingCheck(bool report);
    bool drawingCheckRunning() const { return check_ != nullptr; }
    // 保存报告 or Ctrl+S while a report is shown: the Save dialog, then the
    // report as a UTF-8 text file where the user chose. False when no report
    // is shown.
    bool saveDrawingReport();
    // 打开图纸 and Ctrl+O (open_drawings.cpp): the Open dialog, then the
    // report of the drawings picked in it.
    void openDrawings();
    // 打开文件夹 and Ctrl+Shift+O: the folder picker, then the check of the
    // folder picked, as of a folder dropped.
    void openFolder();

    // The parts that tests and benchmarks drive and read.
    controls::FontListView& fontList() { return fontList_; }
    controls::EditBox& searchBox() { return searchBox_; }
    controls::TransparentLabel& countLabel() { return countLabel_; }
    catalogue::CatalogueRecordSet& recordSet() { return 记录集1; }

protected:
    platform::WindowFrame frame() const override;
    bool createControls() override;
    void onCreated() override;
    bool onEscape() override;
    void paintBackground(HDC dc) override;
    bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool onKeyDown(WPARAM key, bool ctrl, bool shift, bool alt) override;

private:
    void bindHandlers();
    void dragWindow();
    void openChatPage();
    std::u16string_view text(size_t row, int column) const override;
    // The count label and a row per record of 记录集1's open result, last
    // record first; each name also into `names` when given.
    void listRecords(std::vector<std::wstring>* names);
    void acceptDrawings();
    bool handleDrawingMessage(UINT message, WPARAM wParam);
    // 编辑框1 holds helpText again once the list shows anything else.
    void endDrawingReport();
    // 保存报告 is shown with a report in the panel, and only then: never
    // with the help text, the progress of a check or the list.
    void showSaveLinkWithReport();
    void startDrawingChecks();
    void takeDrawingChecks();
    void showDrawingCheckProgress();
    void finishDrawingCheck(bool stoppedEarly);

    // The controls, in the order of the control table, which gives each its
    // name, place and look.
    controls::PushButton showListButton_;
    controls::TransparentLabel saveReportLink_;
    controls::EditBox helpText_;
    controls::TransparentLabel helpLink_;
    controls::TransparentLabel countLabel_;
    controls::TransparentLabel titleText_;
    controls::TransparentLabel chatLink_;
    controls::TransparentLabel homePageLink_;
    controls::TransparentLabel openDrawingLink_;
    controls::TransparentLabel openFolderLink_;
    controls::PictureButton closeButton_;
    controls::TransparentLabel aboutLink_;
    controls::PictureBox magnifier_;
    controls::PushButton clearButton_;
    controls::EditBox searchBox_;
    controls::TransparentLabel dragArea_;
    controls::FontListView fontList_;

    controls::WindowBackground background_;
    std::vector<std::wstring> startDrawings_;
    // Where the next Open, folder or Save dialog starts: the folder of the
    // last pick of this run (a folder picked is itself that folder).
    std::wstring drawingFolder_;
    bool drawingReportShown_ = false;
    // Kept from check to check; a job holds the part of its check it
    // shares, so that a check replaced or stopped may go at once.
    std::unique_ptr<platform::Workers> workers_;
    std::unique_ptr<DrawingCheckRun> check_;
    catalogue::CatalogueConnection 数据库连接1;
    catalogue::CatalogueRecordSet 记录集1;
    int32_t shownRecords_ = 0;  // the records of the answer the list shows
};

}  // namespace ui::main
