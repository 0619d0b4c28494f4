// Why a file could not be read as a drawing, in the user's words.
//
// The reader's error says what it met in its own terms (a DXF line, a DWG
// object); the user is told the kind of fault in Chinese, and at most the
// place, as a code a supporter can ask for, never the reader's sentence.
#pragma once

#include <string>

#include "drawing/font_references.h"

namespace font_search {

// "不是 DWG 或 DXF 图纸", "文件是空的", "图纸不完整或已损坏（DXF line 12）",
// "图纸有密码保护", "不支持此版本的 DWG（AC1009 / R12）".
std::u16string unreadableReason(const drawing::DrawingError& error);

}  // namespace font_search
