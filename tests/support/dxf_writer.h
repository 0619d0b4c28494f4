// Writes small ASCII DXF drawings (R2000) for the Windows tests and the
// benchmarks: text styles that name fonts, multi-line texts whose codes
// name more, and lines to give a drawing its bulk.
#pragma once

#include <string>

namespace tests::support {

class DxfWriter {
public:
    DxfWriter() {
        put(0, "SECTION"), put(2, "HEADER"), put(9, "$ACADVER"), put(1, "AC1015"), put(0, "ENDSEC");
        put(0, "SECTION"), put(2, "TABLES"), put(0, "TABLE"), put(2, "STYLE");
    }
    // Styles come first, then the entities.
    void style(const std::string& name, int flags, const std::string& font, const std::string& bigFont) {
        put(0, "STYLE"), put(2, name), put(70, std::to_string(flags)), put(40, "0.0"), put(3, font), put(4, bigFont);
    }
    void mtext(const std::string& style, const std::string& text) {
        entities();
        put(0, "MTEXT"), put(8, "0"), put(10, "0.0"), put(20, "0.0"), put(40, "2.5"), put(7, style), put(1, text);
    }
    void line(double x) {
        entities();
        const std::string a = std::to_string(x);
        put(0, "LINE"), put(8, "0"), put(10, a), put(20, "0.0"), put(11, a), put(21, "10.0");
    }
    size_t size() const { return text_.size(); }
    std::string finish() {
        entities();
        put(0, "ENDSEC"), put(0, "EOF");
        return text_;
    }

private:
    void put(int code, const std::string& value) {
        text_ += std::to_string(code);
        text_ += "\r\n";
        text_ += value;
        text_ += "\r\n";
    }
    void entities() {
        if (inEntities_) return;
        inEntities_ = true;
        put(0, "ENDTAB"), put(0, "ENDSEC"), put(0, "SECTION"), put(2, "ENTITIES");
    }

    std::string text_;
    bool inEntities_ = false;
};

}  // namespace tests::support
