// A window's control table: one row a control, from the top of the stacking
// order to the bottom, each naming the member of the window that it creates
// and saying where it lies and how it looks. Both program windows are built
// from such a table by createControlTable, so every control of the program
// is made the same way.
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/resources.h"
#include "platform/window.h"
#include "ui/controls/edit_box.h"
#include "ui/controls/label.h"
#include "ui/controls/picture.h"
#include "ui/controls/picture_box.h"
#include "ui/controls/picture_button.h"
#include "ui/controls/push_button.h"
#include "ui/controls/list_view.h"

namespace ui::controls {

// Which member of the window `W` a row creates.
template <class W>
using ControlMember = std::variant<PushButton W::*, EditBox W::*, TransparentLabel W::*, PictureButton W::*,
                                   PictureBox W::*, FontListView W::*>;

// A row states what differs from the defaults; a setting that the row's
// kind does not have is left at its default.
template <class W>
struct ControlRow {
    const wchar_t* name;
    ControlMember<W> control;
    int x, y, width, height;
    bool visible = true;  // shown once the whole table exists
    bool tabStop = false;
    int tabOrder = 0;
    const wchar_t* text = L"";
    int textResource = 0;                  // the text is this text resource instead
    std::wstring (*loadText)() = nullptr;  // the text is what this gives instead
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF backColor = kButtonFaceColor;
    FontSpec font = {};  // no face: the system's GUI font
    Pointer pointer = Pointer::Usual;
    LabelLayout layout = LabelLayout::SingleLine;  // labels
    bool multiLine = false;                        // edit boxes
    bool sunkenBorder = false;                     // edit boxes
    int picture = 0;                               // picture box; picture button in its normal state
    int hotPicture = 0;                            // picture button under the pointer
};

namespace detail {

// The settings of each kind that a row gives.
template <class W>
PushButtonArgs argsFor(const PushButton&, const ControlRow<W>& row) {
    PushButtonArgs args;
    args.font = row.font;
    return args;
}

template <class W>
EditBoxArgs argsFor(const EditBox&, const ControlRow<W>& row) {
    EditBoxArgs args;
    args.font = row.font;
    args.multiLine = row.multiLine;
    args.sunkenBorder = row.sunkenBorder;
    args.textColor = row.textColor;
    args.backColor = row.backColor;
    return args;
}

template <class W>
LabelArgs argsFor(const TransparentLabel&, const ControlRow<W>& row) {
    LabelArgs args;
    args.textColor = row.textColor;
    args.font = row.font;
    args.layout = row.layout;
    return args;
}

template <class W>
PictureButtonArgs argsFor(const PictureButton&, const ControlRow<W>& row) {
    PictureButtonArgs args;
    args.normal = Picture::sharedFromResource(row.picture);
    args.hot = Picture::sharedFromResource(row.hotPicture);
    return args;
}

template <class W>
PictureBoxArgs argsFor(const PictureBox&, const ControlRow<W>& row) {
    PictureBoxArgs args;
    args.picture = Picture::sharedFromResource(row.picture);
    args.backColor = row.backColor;
    return args;
}

template <class W>
ListViewArgs argsFor(const FontListView&, const ControlRow<W>& row) {
    ListViewArgs args;
    args.font = row.font;
    args.textColor = row.textColor;
    args.backColor = row.backColor;
    return args;
}

template <class W>
std::wstring textOf(const ControlRow<W>& row) {
    if (row.loadText) return row.loadText();
    if (row.textResource) return platform::loadTextResource(row.textResource);
    return row.text;
}

}  // namespace detail

// Creates the control of every row, hidden (the platform shows the visible
// ones once all exist), with ids counted from `firstId`, and appends the
// control table's entry of each to `entries`. False as soon as a control
// cannot be created: a window without all its controls is no window.
template <class W>
bool createControlTable(W& window, std::span<const ControlRow<W>> rows, int firstId,
                        std::vector<platform::ControlEntry>& entries) {
    int id = firstId;
    for (const ControlRow<W>& row : rows) {
        const HWND created = std::visit(
            [&](auto member) -> HWND {
                auto& control = window.*member;
                auto args = detail::argsFor(control, row);
                args.parent = window.hwnd();
                args.id = id++;
                args.x = row.x;
                args.y = row.y;
                args.width = row.width;
                args.height = row.height;
                args.text = detail::textOf(row);
                args.visible = false;
                args.tabStop = row.tabStop;
                args.pointer = row.pointer;
                return control.create(args) ? control.hwnd() : nullptr;
            },
            row.control);
        if (!created) return false;
        entries.push_back({row.name, created, row.tabStop, row.tabOrder, row.visible});
    }
    return true;
}

}  // namespace ui::controls
