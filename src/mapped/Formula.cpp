/*
 * Works out one formula cell for one file row. Minus signs inside column names are masked first,
 * then the one operator is picked, the text is split on it and the parts are taken from left to
 * right into a running text. Joining and arithmetic share that text, so an arithmetic step parses
 * it as a number and formats the outcome back. A failed step ends the evaluation with
 * kFormulaError.
 */
#include "mapped/Formula.h"

#include "core/Numbers.h"
#include "core/Text.h"

#include <cmath>
#include <optional>

namespace hvn::mapped {
namespace {

// Stands in for a "-" inside brackets while the formula is split; a private-use character,
// so no real column name is mistaken for it.
constexpr QChar kMinusInName(0xE000);
constexpr QChar kOperators[] = {u'&', u'+', u'-', u'*', u'/'};

// Protects "-" inside [...]; no value when a "[" is never closed.
std::optional<QString> protectNames(const QString& f)
{
    QString out = f;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out.at(i) != u'[')
            continue;
        const qsizetype close = out.indexOf(u']', i + 1);
        if (close < 0)
            return std::nullopt;
        // One character replaces one, so close still points at the bracket. In "[Net-Amt]-[Tax]"
        // only the second minus is left to act as an operator.
        for (qsizetype k = i + 1; k < close; ++k)
            if (out.at(k) == u'-')
                out[k] = kMinusInName;
        i = close;
    }
    return out;
}

QString numberText(double v)
{
    return core::formatNumber(v);
}

std::optional<double> apply(QChar op, double a, double b)
{
    double r = 0;
    switch (op.unicode()) {
    case u'+': r = a + b; break;
    case u'-': r = a - b; break;
    case u'*': r = a * b; break;
    default:
        if (b == 0)
            return std::nullopt;
        r = a / b;
    }
    // An overflow to infinity counts as a failure, like a division by zero.
    if (!std::isfinite(r))
        return std::nullopt;
    return r;
}

// One step of an arithmetic formula; false when it cannot be computed.
bool arithmetic(QChar op, QString& result, const QString& operand, bool isColumn)
{
    // The first filled cell only seeds the result, without applying the operator: with A empty and
    // B holding 5, "[A]-[B]" gives 5, not -5.
    if (isColumn && result.isEmpty()) {
        if (core::trim(operand).isEmpty())
            return true; // an empty leading cell is skipped
        const auto v = core::parseNumber(operand);
        if (!v)
            return false;
        result = numberText(*v);
        return true;
    }
    const auto a = core::parseNumber(result);
    const auto b = core::parseNumber(operand);
    if (!a || !b)
        return false;
    const auto r = apply(op, *a, *b);
    if (!r)
        return false;
    result = numberText(*r);
    return true;
}

} // namespace

QString evaluateFormula(const QString& formula, const core::Grid& fg1, int row)
{
    const auto protectedText = protectNames(formula);
    if (!protectedText)
        return kFormulaError;
    const QString& f = *protectedText;

    // Without an operator, as in "[Qty]", the whole formula is one part joined to an empty text.
    QChar op = u'&';
    for (QChar c : kOperators)
        if (f.contains(c)) {
            op = c;
            break;
        }
    for (QChar c : kOperators)
        if (c != op && f.contains(c))
            return kFormulaError;

    QString result;
    const QStringList parts = f.split(op);
    for (const QString& part : parts) {
        const bool isColumn = part.contains(u'[');
        QString operand;
        if (isColumn) {
            QString name = core::trim(part);
            name.remove(u'[');
            name.remove(u']');
            // The real minus has to be back before the name is compared with the column keys.
            name.replace(kMinusInName, u'-');
            const int col = fg1.colIndex(name);
            if (col < 0)
                return kFormulaError;
            operand = core::trim(fg1.text(row, col));
        } else {
            // Trimmed before the quotes go, so the quoted blank in "=[First]&" "&[Last]" survives
            // as a space.
            operand = core::trim(part);
            operand.remove(u'"');
        }
        if (op == u'&')
            result += operand;
        else if (!arithmetic(op, result, operand, isColumn))
            return kFormulaError;
    }
    return result;
}

} // namespace hvn::mapped
