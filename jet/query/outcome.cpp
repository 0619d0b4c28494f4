#include "jet/query/outcome.h"

#include <new>
#include <stdexcept>

#include "jet/format/database.h"
#include "jet/query/text.h"

namespace jet::query {

Outcome guarded(void (*work)(void*), void* context) noexcept {
    try {
        work(context);
        return Outcome::success();
    } catch (const QueryError& e) {
        return Outcome::failure(e.description());
    } catch (const jet::FormatError& e) {
        try {
            return Outcome::failure(u"The database file is damaged: " + fromUtf8(e.what()));
        } catch (...) {
        }
    } catch (const std::bad_alloc&) {
    } catch (const std::exception& e) {
        try {
            return Outcome::failure(u"The database engine failed: " + fromUtf8(e.what()));
        } catch (...) {
        }
    } catch (...) {
        try {
            return Outcome::failure(u"The database engine failed for an unknown reason.");
        } catch (...) {
        }
    }
    // Out of memory, possibly even for the description: a short literal may
    // still fit, and the failure is reported all the same.
    try {
        return Outcome::failure(u"Not enough memory to complete the operation.");
    } catch (...) {
        return Outcome{false, {}};
    }
}

}  // namespace jet::query
