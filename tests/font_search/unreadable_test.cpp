// Why a file is no readable drawing, as the user reads it: the words come
// from the kind of the reader's error, never from its English message,
// which stays out; a version code and a place follow as codes.
#include <gtest/gtest.h>

#include <string>

#include "base/text.h"
#include "font_search/unreadable.h"

namespace {

using drawing::DrawingError;
using Kind = drawing::DrawingErrorKind;

TEST(UnreadableReason, EachKindInTheUsersWords) {
    struct Case {
        DrawingError error;
        const char* reason;
    };
    // clang-format off
    const Case cases[] = {
        {DrawingError("DXF line 1: \"?PNG\" is not a group code", Kind::notADrawing), "不是 DWG 或 DXF 图纸"},
        {DrawingError("the file is empty", Kind::empty), "文件是空的"},
        {DrawingError("DWG: file header: the drawing is protected by a password", Kind::passwordProtected,
                      "DWG file header"), "图纸有密码保护"},
        {DrawingError("DWG: version AC1009 is not one this reader knows", Kind::unsupportedVersion, "AC1009"),
         "不支持此版本的 DWG（AC1009 / R12）"},
        {DrawingError("DWG: version AC1.50", Kind::unsupportedVersion, "AC1.50"), "不支持此版本的 DWG（AC1.50 / R2.05）"},
        {DrawingError("DWG: version AC1040", Kind::unsupportedVersion, "AC1040"), "不支持此版本的 DWG（AC1040）"},
        {DrawingError("DXF line 12: \"x1\" is not a whole number", Kind::damaged, "DXF line 12"),
         "图纸不完整或已损坏（DXF line 12）"},
        {DrawingError("DWG: object 0x2F: the data ends", Kind::damaged, "DWG object 0x2F"),
         "图纸不完整或已损坏（DWG object 0x2F）"},
        {DrawingError("something the reader met"), "图纸不完整或已损坏"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(base::toUtf8(font_search::unreadableReason(c.error)), c.reason) << c.error.what();
}

}  // namespace
