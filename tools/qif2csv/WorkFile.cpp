#include "WorkFile.h"

#include "Ofx.h"
#include "Qif.h"
#include "core/Numbers.h"

namespace hvn::qif {

QStringList workFileColumns()
{
    return {QStringLiteral("Account"),  QStringLiteral("Type"),     QStringLiteral("Date"),
            QStringLiteral("Num"),      QStringLiteral("Payee"),    QStringLiteral("Memo"),
            QStringLiteral("Category"), QStringLiteral("Amount"),   QStringLiteral("Cleared"),
            QStringLiteral("Split Category"), QStringLiteral("Split Memo"), QStringLiteral("Split Amount")};
}

QString csvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray workFileText(const std::vector<RegisterLine>& lines)
{
    QString out = workFileColumns().join(u',') + QStringLiteral("\r\n");
    for (const RegisterLine& l : lines) {
        const QStringList fields{l.account, l.type, l.date, l.num, l.payee, l.memo, l.category,
                                 l.amount, l.cleared, l.splitCategory, l.splitMemo, l.splitAmount};
        QStringList cells;
        for (const QString& f : fields)
            cells.append(csvField(f));
        out += cells.join(u',') + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

bool plainAmount(const QString& text, QString& out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Grouping commas only: a comma followed by exactly three digits.
    for (qsizetype i = t.indexOf(u','); i >= 0; i = t.indexOf(u',', i + 1)) {
        const QString after = t.mid(i + 1, 4);
        if (after.size() < 3 || !after[0].isDigit() || !after[1].isDigit() || !after[2].isDigit()
            || (after.size() == 4 && after[3].isDigit()))
            return false;
    }
    t.remove(u',');
    const std::optional<core::Money> m = core::Money::parse(t);
    if (!m)
        return false;
    out = m->toString(2);
    return true;
}

Conversion convertText(const QString& text)
{
    QString head = text.left(4096).trimmed();
    if (head.startsWith(u'!'))
        return convertQif(text);
    if (head.contains(QStringLiteral("OFXHEADER"), Qt::CaseInsensitive)
        || head.contains(QStringLiteral("<OFX>"), Qt::CaseInsensitive))
        return convertOfx(text);
    Conversion c;
    c.error = QStringLiteral("not a QIF file (no \"!Type:\" header) nor an OFX file (no OFX header)");
    return c;
}

} // namespace hvn::qif
