/*
 * Turns a query's text into a SelectQuery in two passes: the whole text is first cut into tokens,
 * then a parser walks them from left to right, one token at a time and without stepping back. An
 * End token closes the list, so the parser can look at its current token without checking bounds.
 * The first token that does not fit throws a QueryError, so a caller gets a complete query or
 * none. Names are only copied out here; whether such a table or column exists is not asked.
 */
#include "jet/query/sql.h"

#include <vector>

#include "jet/query/collation.h"
#include "jet/query/outcome.h"
#include "jet/query/text.h"

namespace jet::query {

namespace {

struct Token {
    // Bracketed stays apart from Word so that a name in brackets is never taken for a keyword; its
    // text is held without the brackets.
    enum Kind { Word, Bracketed, Symbol, End } kind;
    std::u16string text;
    size_t position;  // of its first character, counted from 1 for messages
};

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Characters of a plain name: ASCII letters, digits and "_", and everything
// beyond ASCII (Chinese names are plain names).
bool isNameChar(char16_t c) {
    return c >= 0x80 || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// "text" in quotes, built by appending (GCC 12 warns falsely on
// literal + temporary string).
std::u16string quoted(std::u16string_view text) {
    std::u16string q;
    q.reserve(text.size() + 2);
    q += u'"';
    q += text;
    q += u'"';
    return q;
}

// Never returns, so a function that ends in this call needs no return value after it. End has no
// text to quote, hence its own wording.
[[noreturn]] void syntaxError(const std::u16string& what, const Token& at) {
    std::u16string where = at.kind == Token::End
                               ? std::u16string(u"the end of the query text")
                               : quoted(at.text) + u" at character " + fromUtf8(std::to_string(at.position));
    throw QueryError(u"Syntax error in the query: expected " + what + u", found " + where + u".");
}

// Positions count UTF-16 units from 1: "select * from T" gives words at 1, 10 and 15, the symbol
// at 8 and End at 16.
std::vector<Token> tokenize(std::u16string_view text) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < text.size()) {
        const char16_t c = text[i];
        if (isBlank(c)) {
            ++i;
        } else if (isNameChar(c)) {
            const size_t start = i;
            while (i < text.size() && isNameChar(text[i])) ++i;
            tokens.push_back({Token::Word, std::u16string(text.substr(start, i - start)), start + 1});
        } else if (c == u'[') {
            // The first "]" closes the name, so a name cannot hold one; blanks and keywords inside
            // are kept as they stand.
            const size_t close = text.find(u']', i + 1);
            if (close == std::u16string_view::npos)
                throw QueryError(u"Syntax error in the query: the name in brackets at character " +
                                 fromUtf8(std::to_string(i + 1)) + u" has no closing \"]\".");
            std::u16string name(text.substr(i + 1, close - i - 1));
            if (name.empty() || name.find(u'[') != std::u16string::npos)
                throw QueryError(u"Syntax error in the query: the name in brackets at character " +
                                 fromUtf8(std::to_string(i + 1)) + u" is empty or holds \"[\".");
            tokens.push_back({Token::Bracketed, std::move(name), i + 1});
            i = close + 1;
        } else {
            // A surrogate pair is one character of a message, not two halves.
            const size_t len = (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) ? 2 : 1;
            tokens.push_back({Token::Symbol, std::u16string(text.substr(i, len)), i + 1});
            i += len;
        }
    }
    tokens.push_back({Token::End, {}, text.size() + 1});
    return tokens;
}

// `word` must be given in upper case, since only the token's ASCII letters are raised. Comparing
// the sizes first keeps "ordering" from matching ORDER and the index within both texts.
bool isKeyword(const Token& t, std::u16string_view word) {
    if (t.kind != Token::Word || t.text.size() != word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char16_t c = t.text[i];
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
        if (c != word[i]) return false;
    }
    return true;
}

class Parser {
public:
    explicit Parser(std::u16string_view text) : tokens_(tokenize(text)) {}

    SelectQuery parse() {
        SelectQuery q;
        keyword(u"SELECT");
        symbol(u"*");
        keyword(u"FROM");
        q.table = name(u"a table name");
        if (accept(u"WHERE")) where(q);
        keyword(u"ORDER");
        keyword(u"BY");
        q.orderColumn = name(u"a column name");
        if (accept(u"DESC"))
            q.descending = true;
        else
            accept(u"ASC");
        // Without this check a longer query would be cut short silently: "order by C desc, D"
        // stops here at the comma.
        if (peek().kind != Token::End) syntaxError(u"the end of the query text", peek());
        return q;
    }

private:
    // Runs once WHERE is consumed and sets one of likeColumn and equalColumn, never both. "C in
    // (?, ?, ?)" and "C = ? or C = ? or C = ?" both leave equalColumn set and parameters at 3.
    void where(SelectQuery& q) {
        std::u16string column = name(u"a column name");
        if (accept(u"LIKE")) {
            symbol(u"?");
            q.likeColumn = std::move(column);
            q.parameters = 1;
        } else if (accept(u"IN")) {
            symbol(u"(");
            do {
                symbol(u"?");
                ++q.parameters;
            } while (acceptSymbol(u","));
            symbol(u")");
            q.equalColumn = std::move(column);
        } else if (acceptSymbol(u"=")) {
            symbol(u"?");
            q.parameters = 1;
            while (accept(u"OR")) {
                // Taken before name() steps on, so that the error points at the differing column
                // and not at what follows it. The reference holds because tokens_ is not changed
                // after construction.
                const Token& at = peek();
                if (!collation::sameName(name(u"a column name"), column))
                    syntaxError(u"the column " + quoted(column) + u" again", at);
                symbol(u"=");
                symbol(u"?");
                ++q.parameters;
            }
            // Moved only after the loop, which compares every further column with it.
            q.equalColumn = std::move(column);
        } else {
            syntaxError(u"\"LIKE\", \"IN\" or \"=\"", peek());
        }
    }

    // pos_ cannot pass End, because the methods that advance it do so only over a word, a symbol
    // or a name in brackets.
    const Token& peek() const { return tokens_[pos_]; }

    bool acceptSymbol(std::u16string_view s) {
        if (peek().kind != Token::Symbol || peek().text != s) return false;
        ++pos_;
        return true;
    }

    bool accept(std::u16string_view word) {
        if (!isKeyword(peek(), word)) return false;
        ++pos_;
        return true;
    }
    void keyword(std::u16string_view word) {
        if (!accept(word)) syntaxError(quoted(word), peek());
    }
    void symbol(std::u16string_view s) {
        if (!acceptSymbol(s)) syntaxError(quoted(s), peek());
    }
    // A keyword serves as a name only in brackets: "order by [desc]" sorts by a column of that
    // name, "order by desc" is an error.
    std::u16string name(std::u16string_view what) {
        const Token& t = peek();
        static constexpr std::u16string_view kReserved[] = {u"SELECT", u"FROM",  u"WHERE", u"LIKE", u"IN",
                                                            u"OR",     u"ORDER", u"BY",    u"ASC",  u"DESC"};
        bool reserved = false;
        for (auto r : kReserved) reserved = reserved || isKeyword(t, r);
        if (t.kind == Token::Bracketed || (t.kind == Token::Word && !reserved)) {
            ++pos_;
            return t.text;
        }
        syntaxError(std::u16string(what), t);
    }

    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

}  // namespace

SelectQuery parseQuery(std::u16string_view text) { return Parser(text).parse(); }

}  // namespace jet::query
