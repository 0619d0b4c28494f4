// How the query layer reports failure.
//
// Inside jet/query a failure is a QueryError thrown with a description in
// our own words; the public operations of Connection and RecordSet catch
// every exception and hand back an Outcome instead, so that callers on the
// Windows side never see an exception cross an operation.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace jet::query {

class QueryError : public std::exception {
public:
    explicit QueryError(std::u16string description) : description_(std::move(description)) {}
    const char* what() const noexcept override { return "jet::query::QueryError"; }
    const std::u16string& description() const noexcept { return description_; }

private:
    std::u16string description_;
};

struct Outcome {
    bool ok = true;
    std::u16string description;  // empty when ok

    static Outcome success() { return {}; }
    static Outcome failure(std::u16string text) { return {false, std::move(text)}; }
    explicit operator bool() const noexcept { return ok; }
};

// Runs `work`, turning whatever it throws into a failed Outcome.
// Defined in outcome.cpp so the catch list is written once.
Outcome guarded(void (*work)(void*), void* context) noexcept;

template <class F>
Outcome guard(F&& work) noexcept {
    return guarded([](void* c) { (*static_cast<F*>(c))(); }, &work);
}

}  // namespace jet::query
