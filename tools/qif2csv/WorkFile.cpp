/*
 * Turns an export's text into register lines, and those into comma-separated text. convertExport
 * tells QIF from OFX by the start of the text, then feeds the matching converter through one piece
 * source, and the lines go to the caller's sink. A QIF text is read twice, first for its dates and
 * then for its lines, so it has to be rewound in between. convertText takes the same path and
 * collects the lines.
 */
#include "WorkFile.h"

#include "Ofx.h"
#include "Qif.h"
#include "core/Numbers.h"

namespace hvn::qif {

QStringList workFileColumns()
{
    return {QStringLiteral("Account"),   QStringLiteral("Type"),        QStringLiteral("Date"),
            QStringLiteral("Num"),       QStringLiteral("Payee"),       QStringLiteral("Memo"),
            QStringLiteral("Category"),  QStringLiteral("Amount"),      QStringLiteral("Total"),
            QStringLiteral("Cleared"),   QStringLiteral("Transfer"),    QStringLiteral("Line Category"),
            QStringLiteral("Line Memo"), QStringLiteral("Line Amount"), QStringLiteral("Line Transfer")};
}

QStringList fieldsOf(const RegisterLine& l)
{
    // The order has to match workFileColumns one for one; a field moved in one list alone would
    // stand under another column's name.
    return {l.account, l.type,    l.date,     l.num,          l.payee,    l.memo,       l.category,    l.amount,
            l.total,   l.cleared, l.transfer, l.lineCategory, l.lineMemo, l.lineAmount, l.lineTransfer};
}

QString csvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair goes on, or that pair would be doubled too: a
    // "b" becomes "a ""b""".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString workFileLine(const RegisterLine& line)
{
    QStringList cells;
    for (const QString& f : fieldsOf(line))
        cells.append(csvField(f));
    return cells.join(u',');
}

QByteArray workFileText(const std::vector<RegisterLine>& lines)
{
    QString out = workFileColumns().join(u',') + QStringLiteral("\r\n");
    for (const RegisterLine& l : lines)
        out += workFileLine(l) + QStringLiteral("\r\n");
    return out.toUtf8();
}

bool plainAmount(const QString& text, QString& out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Grouping commas only: a comma followed by exactly three digits.
    for (qsizetype i = t.indexOf(u','); i >= 0; i = t.indexOf(u',', i + 1)) {
        // Four characters show three digits and what ends them: "2,345.00" gives "345." and
        // passes, "1,2345" gives "2345" and is refused, "1.234,50" gives "50", too short.
        const QString after = t.mid(i + 1, 4);
        if (after.size() < 3 || !after[0].isDigit() || !after[1].isDigit() || !after[2].isDigit()
            || (after.size() == 4 && after[3].isDigit()))
            return false;
    }
    t.remove(u',');
    const std::optional<core::Money> m = core::Money::parse(t, core::Regional::plain());
    if (!m)
        return false;
    out = m->toCellText(2);
    return true;
}

bool ofxAmount(const QString& text, QString& out)
{
    // A single comma with no point is the decimal mark: "-200,00" goes on as "-200.00". With two
    // commas, "1,234,567" is left to the grouping rule.
    if (text.count(u',') == 1 && !text.contains(u'.'))
        return plainAmount(QString(text).replace(u',', u'.'), out);
    return plainAmount(text, out);
}

Conversion convertExport(ExportText& text, const LineSink& sink)
{
    QString head;
    QString piece;
    // Enough of the start to tell the kinds apart.
    while (head.size() < 4096 && text.next(piece))
        head += piece;
    Conversion c;
    if (!text.error().isEmpty()) {
        c.error = text.error();
        return c;
    }
    // Leading blanks are ignored, and a first "!" settles for QIF before the OFX words are looked
    // for, so such a word in a memo changes nothing.
    const QString start = head.left(4096).trimmed();
    const bool qif = start.startsWith(u'!');
    const bool ofx = !qif
                  && (start.contains(QStringLiteral("OFXHEADER"), Qt::CaseInsensitive)
                      || start.contains(QStringLiteral("<OFX>"), Qt::CaseInsensitive));
    if (!qif && !ofx) {
        c.error = QStringLiteral("not a QIF file (no \"!Type:\" header) nor an OFX file (no OFX header)");
        return c;
    }
    // The pieces read for the test come first, then the rest of the export.
    bool headGiven = false;
    const auto pieces = [&](QString& out) {
        if (!headGiven) {
            headGiven = true;
            out = head;
            return !out.isEmpty();
        }
        return text.next(out);
    };
    if (qif) {
        // The order of the dates is the whole export's: a first reading finds what its dates say.
        const DateEvidence evidence = scanQifDates(pieces);
        // Checked before convertQif runs, so a text that cannot be read through or rewound is
        // refused with no line sent to the sink.
        if (!text.error().isEmpty() || !text.rewind()) {
            c.error = text.error().isEmpty() ? QStringLiteral("the export cannot be read a second time") : text.error();
            return c;
        }
        headGiven = true; // the text again from its start holds the pieces of the test
        const QLocale locale = dateLocale();
        c = convertQif(pieces, sink, evidence.order(localeReadsDayFirst(locale), dateLocaleName(locale)));
    } else {
        c = convertOfx(pieces, sink);
    }
    // A failed read can end the pieces just as the end of the text does, so a converter's ok may
    // rest on half an export; the reader's error overrules it.
    if (c.ok && !text.error().isEmpty()) {
        c.ok = false;
        c.error = text.error();
    } else if (!c.ok && !text.error().isEmpty()) {
        c.error = text.error();
    }
    return c;
}

Conversion convertText(const QString& text)
{
    ExportText source = ExportText::fromString(text);
    std::vector<RegisterLine> lines;
    Conversion c = convertExport(source, [&lines](const RegisterLine& l) { lines.push_back(l); });
    if (c.ok)
        c.lines = std::move(lines);
    return c;
}

} // namespace hvn::qif
