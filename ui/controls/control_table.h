// A window's control table: one row a control, from the top of the stacking
// order to the bottom, each naming the member of the window that it creates
// and saying where it lies and how it looks. Both program windows are built
// from such a table by createControlTable, so every control of the program
// is made the same way.
//
// A row says its kind by its type: the settings of every kind (name, place,
// visibility, tab stop, pointer) are the row's own, and those of one kind
// only are in that kind's part, so that a row cannot give a kind a setting
// it does not have.
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/program.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "ui/controls/edit_box.h"
#include "ui/controls/label.h"
#include "ui/controls/list_view.h"
#include "ui/controls/picture.h"
#include "ui/controls/picture_box.h"
#include "ui/controls/picture_button.h"
#include "ui/controls/push_button.h"

namespace ui::controls {

// The part of a row that one kind has; `control` is the member of the
// window `W` that the row creates.
template <class W>
struct PushButtonRow {
    PushButton W::*control;
    const wchar_t* text = L"";
    PushButtonLook look = {};
};

template <class W>
struct EditBoxRow {
    EditBox W::*control;
    int textResource = 0;  // the text is this text resource; 0: empty
    EditBoxLook look = {};
};

template <class W>
struct LabelRow {
    TransparentLabel W::*control;
    const wchar_t* text = L"";
    std::wstring (*loadText)() = nullptr;  // the text is what this gives instead
    LabelLook look = {};
};

template <class W>
struct PictureButtonRow {
    PictureButton W::*control;
    int picture = 0;     // picture resource of the normal face
    int hotPicture = 0;  // under the pointer; 0: the normal face
};

template <class W>
struct PictureBoxRow {
    PictureBox W::*control;
    int picture = 0;  // picture resource
    PictureBoxLook look = {};
};

template <class W>
struct ListViewRow {
    FontListView W::*control;
    ListViewLook look = {};
};

template <class W>
using ControlKindRow =
    std::variant<PushButtonRow<W>, EditBoxRow<W>, LabelRow<W>, PictureButtonRow<W>, PictureBoxRow<W>, ListViewRow<W>>;

// A row states what differs from the defaults.
template <class W>
struct ControlRow {
    const wchar_t* name;
    int x, y, width, height;
    ControlKindRow<W> kind;
    bool visible = true;  // shown once the whole table exists
    bool tabStop = false;
    int tabOrder = 0;
    Pointer pointer = Pointer::Usual;
};

namespace detail {

// The creation arguments of each kind that its part of a row gives.
template <class W>
PushButtonArgs argsFor(const PushButtonRow<W>& row) {
    PushButtonArgs args;
    static_cast<PushButtonLook&>(args) = row.look;
    args.text = row.text;
    return args;
}

template <class W>
EditBoxArgs argsFor(const EditBoxRow<W>& row) {
    EditBoxArgs args;
    static_cast<EditBoxLook&>(args) = row.look;
    if (row.textResource) args.text = platform::loadTextResource(row.textResource);
    return args;
}

template <class W>
LabelArgs argsFor(const LabelRow<W>& row) {
    LabelArgs args;
    static_cast<LabelLook&>(args) = row.look;
    args.text = row.loadText ? row.loadText() : std::wstring(row.text);
    return args;
}

template <class W>
PictureButtonArgs argsFor(const PictureButtonRow<W>& row) {
    PictureButtonArgs args;
    args.normal = programPicture(row.picture);
    if (row.hotPicture) args.hot = programPicture(row.hotPicture);
    return args;
}

template <class W>
PictureBoxArgs argsFor(const PictureBoxRow<W>& row) {
    PictureBoxArgs args;
    static_cast<PictureBoxLook&>(args) = row.look;
    args.picture = programPicture(row.picture);
    return args;
}

template <class W>
ListViewArgs argsFor(const ListViewRow<W>& row) {
    ListViewArgs args;
    static_cast<ListViewLook&>(args) = row.look;
    return args;
}

}  // namespace detail

// The ids of a window's controls, counted in the order of its table.
inline constexpr int kFirstControlId = 1000;

// Creates the control of every row, hidden (the platform shows the visible
// ones once all exist), with ids counted from kFirstControlId, and appends
// the control table's entry of each to `entries`. False as soon as a
// control cannot be created: a window without all its controls is no
// window.
template <class W>
bool createControlTable(W& window, std::span<const ControlRow<W>> rows, std::vector<platform::ControlEntry>& entries) {
    int id = kFirstControlId;
    for (const ControlRow<W>& row : rows) {
        const HWND created = std::visit(
            [&](const auto& kind) -> HWND {
                auto& control = window.*kind.control;
                auto args = detail::argsFor(kind);
                args.parent = window.hwnd();
                args.id = id++;
                args.x = row.x;
                args.y = row.y;
                args.width = row.width;
                args.height = row.height;
                args.visible = false;
                args.tabStop = row.tabStop;
                args.pointer = row.pointer;
                return control.create(args) ? control.hwnd() : nullptr;
            },
            row.kind);
        if (!created) return false;
        platform::startStepDone(row.name);
        entries.push_back({row.name, created, row.tabStop, row.tabOrder, row.visible});
    }
    return true;
}

}  // namespace ui::controls
