/*
 * Decides row by row whether the tested column's value fits the query, by a LIKE pattern or by
 * looking its collation key up among the parameters' keys. The constructor prepares one of the
 * two, and both selects() overloads follow that choice. The buffers for the key and the decoded
 * text are reused from call to call, so one object cannot serve two threads at once.
 */
#include "jet/query/row_test.h"

#include <algorithm>

#include "jet/format/text.h"

namespace jet::query {

RowTest::RowTest(const SelectQuery& query, std::span<const std::u16string> parameters) {
    if (query.likeColumn) {
        pattern_.emplace(parameters[0]);
    } else {
        for (const std::u16string& value : parameters) {
            std::vector<uint32_t> key;
            collation::appendKey(value, key);
            keys_.push_back(std::move(key));
        }
        // binary_search() in selects() relies on this order; duplicate parameters do no harm.
        std::sort(keys_.begin(), keys_.end());
    }
}

bool RowTest::selects(std::u16string_view value) {
    if (pattern_) return pattern_->matches(value);
    key_.clear();
    collation::appendKey(value, key_);
    return std::binary_search(keys_.begin(), keys_.end(), key_);
}

bool RowTest::selects(const jet::format::TableReading& table, size_t column, const jet::format::StoredValue& stored,
                      const jet::format::LongValueOwner& owner) {
    using jet::format::StoredValue;
    if (stored.state != StoredValue::State::Stored) return false;
    const std::u16string* literal = pattern_ ? pattern_->unitLiteral() : nullptr;
    if (literal && !literal->empty() && table.def.columns[column].type == jet::DataType::Text) {
        // RowFrame::locate() checked the text's form.
        const uint8_t* p = stored.bytes.data();
        const size_t n = stored.bytes.size();
        // Two bytes make a unit: 10 stored bytes are searched as 5 units.
        if (!jet::format::isCompressedText(p, n)) return pattern_->containsLittleEndian(p, n / 2);
        // Carries a partial match from one unit to the next, so the compressed text needs no
        // decoded copy.
        collation::LikePattern::UnitSearch search(*pattern_);
        return jet::format::findTextUnit(p, n, [&](char16_t unit) { return search.take(unit); });
    }
    scratch_.clear();
    if (!jet::format::appendStoredText(table.pages, table.def, column, stored, owner, scratch_)) return false;
    return selects(scratch_);
}

}  // namespace jet::query
