#pragma once
// A string literal as a type of its own. Caches that key a text by its address (a writer's
// column captions, the company file's prepared statements) are right only while that address
// stands for one text all run long, as a literal's does. The constructor runs at compile time
// and takes only an array the compiler can see whole: a pointer, a buffer on the stack or any
// text made at run time does not compile, and goes to the cache's lookup by text instead.
#include <QString>
#include <QStringView>

#include <concepts>
#include <cstddef>
#include <string_view>

namespace hvn::core {

namespace detail {
// Not constexpr: reached at compile time, it stops the build.
inline void literalMustEndWithItsZero() {}
} // namespace detail

template <typename Char>
class BasicLiteral {
public:
    template <std::size_t N>
    consteval BasicLiteral(const Char (&text)[N]) // NOLINT(google-explicit-constructor): literals convert
        : m_text(text), m_size(N - 1)
    {
        // Reading the array proves the compiler knows its contents: a mutable array does not pass.
        if (text[N - 1] != Char(0))
            detail::literalMustEndWithItsZero();
    }

    // No text: a table's row that names no column.
    constexpr BasicLiteral(std::nullptr_t) : m_text(nullptr), m_size(0) {} // NOLINT(google-explicit-constructor)

    [[nodiscard]] constexpr explicit operator bool() const { return m_text != nullptr; }
    [[nodiscard]] constexpr const Char* data() const { return m_text; }
    [[nodiscard]] constexpr std::size_t size() const { return m_size; }
    [[nodiscard]] constexpr std::basic_string_view<Char> view() const { return {m_text, m_size}; }
    [[nodiscard]] QString toString() const requires std::same_as<Char, char16_t>
    {
        return QString::fromUtf16(m_text, qsizetype(m_size));
    }
    // A member name goes where a view of text is taken.
    constexpr operator QStringView() const // NOLINT(google-explicit-constructor)
        requires std::same_as<Char, char16_t>
    {
        return QStringView(m_text, qsizetype(m_size));
    }

private:
    const Char* m_text;
    std::size_t m_size;
};

// SQL text.
using Literal = BasicLiteral<char>;
// A caption or a member name, as the UTF-16 literals (u"Item") the steps name them with.
using Literal16 = BasicLiteral<char16_t>;

} // namespace hvn::core
