/*
 * Reads the stored transactions of a company file, kind by kind, and reports where their figures
 * disagree. What a transaction can answer alone is checked as it is read; its links and
 * applications are only set aside, because the order or invoice they name may not have been read
 * yet. After the last one is read, they are matched to transactions by row id and summed there,
 * and only then are open balances and filled quantities compared with those sums. The entry point
 * by path runs this inside one read transaction and starts again when the file changed meanwhile.
 */
#include "objlib/check/BooksCheck.h"
#include "app/CompanyFacts.h"
#include "objlib/check/BooksHome.h"
#include "objlib/check/BooksStock.h"
#include "objlib/check/BooksTax.h"
#include "objlib/records/LineQuantity.h"
#include "objlib/records/NameKey.h"
#include "objlib/store/ListStore.h"
#include "objlib/store/TxnDecode.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/store/TxnStore.h"
#include <QSet>
#include <cmath>
#include <map>
#include <vector>

namespace hvn::objlib {

namespace {

const char16_t* const kTaxes[] = {u"SalesTaxTotal", u"Tax1Total", u"Tax2Total"};

// What the later rules need of each stored transaction.
struct Known {
    // Set by read() for each entry, so target() and balances() use it without a null test.
    const TxnKindDef* def = nullptr;
    QString name;
    core::Money total;
    core::Money open;    // its stored balance, when its kind keeps one
    core::Money applied; // what payments apply to it, summed from the payments
};

// The two figures fills() compares: filled is what the order itself stores, linked starts at zero
// and grows as resolveLinks() finds the lines that name this one.
struct OrderLine {
    QString id;
    QString item; // folded
    double quantity = 0;
    double filled = 0;
    double linked = 0;
};

// A line that names an order. An empty lineId means the order line is looked for by item, so item
// is folded as the order's is.
struct Link {
    QString where; // the linked line, for the report
    const TxnKindDef* from = nullptr;
    QString txnId, lineId, item;
    double quantity = 0;
};

// One amount a payment applies to one transaction, its discount included; see payment().
struct Application {
    QString who;
    const TxnKindDef* from = nullptr;
    QString txnId;
    core::Money amount;
};

// Fifteen digits hide the binary tail of a sum: 0.1 + 0.2 reads 0.3, not 0.30000000000000004. For
// reports only; fills() compares the doubles themselves.
QString qty(double q)
{
    return QString::number(q, 'g', 15);
}

// Good for one run(): its maps and lists are never cleared, so a second run would count each link
// and application twice. It holds the database and the facts by reference, and both must outlive
// it.
class Books {
public:
    Books(Db& db, const CompanyFileFacts& facts) : m_db(db), m_facts(facts) {}

    // The order of steps matters: the order kinds and untaxed codes are used while reading, the
    // two resolve steps need all transactions read, and balances() and fills() need the sums those
    // steps make.
    QStringList run()
    {
        // A kind that can be filled is known only as the target of one that fills orders. A target
        // listed twice does no harm, as the list is only asked whether it contains a kind.
        for (const TxnKindDef& def : txnKinds())
            for (const QString& target : def.targetKinds)
                if (def.effect == TxnEffect::FillsOrder)
                    m_orderKinds << target;
        if (app::CompanyFacts::usCountry(m_facts.Country))
            readUntaxedCodes();
        for (const TxnKindDef& def : txnKinds())
            for (const TxnRow& row : TxnStore::all(m_db, def.kind))
                read(def, *TxnStore::load(m_db, def, row));
        resolveLinks();
        resolveApplications();
        balances();
        fills();
        return m_problems + m_home.problems();
    }

private:
    // The US sales-tax codes that are not taxable: a line kept at one carries no tax.
    void readUntaxedCodes()
    {
        const ListKindDef& codes = *listKind(u"SalesTaxCode");
        for (const ListRow& row : ListStore::query(m_db, codes.kind, ListFilter{}))
            if (!ListStore::load(codes, row)->flag(u"IsTaxable"))
                m_untaxed.insert(foldKey(row.fullName));
    }

    void read(const TxnKindDef& def, const Record& rec)
    {
        Known& k = m_known[rec.rowId];
        k.def = &def;
        k.name = rec.storedName();
        k.total = rec.money(u"TotalAmount");
        // A kind without a balance member leaves open at zero, and balances() passes over it.
        if (!def.balanceMember.isEmpty())
            k.open = rec.money(def.balanceMember);
        totals(def, rec, k.name);
        m_problems << BooksHome::problems(m_db, m_facts, rec, k.name);
        // Adds to sums by account, which can be judged only when run() asks for them after the
        // last transaction.
        m_home.read(rec, k.name);
        m_problems << BooksTax::problems(m_facts.Country, rec, k.name, m_untaxed);
        if (def.effect == TxnEffect::PaysBalance)
            payment(def, rec, k.name);
        if (def.effect == TxnEffect::FillsOrder)
            links(def, rec, k.name);
        if (m_orderKinds.contains(def.kind))
            orderLines(rec);
    }

    // The total is the lines (a journal entry's debits, which equal its credits) plus tax, unless
    // the lines include the tax.
    void totals(const TxnKindDef& def, const Record& rec, const QString& name)
    {
        // A kind marked totalGiven has neither its total nor its subtotal compared with its lines.
        if (def.totalGiven)
            return;
        core::Money lines, debits, credits, tax;
        if (def.amountInHeader)
            lines = rec.money(u"Amount");
        for (const auto& [list, items] : rec.lineLists())
            for (int i = 1; i <= items.Count(); ++i) {
                const Line& l = *items.Item(i);
                (l.flag(u"IsDebit") ? debits : credits) += l.money(u"Amount");
                // A list that marks debits stays out of this sum; for a journal the sum is set
                // from the debits below.
                if (items.shape().indexOf(u"IsDebit") < 0)
                    lines += l.money(u"Amount");
            }
        if (def.journalBalance) {
            if (debits != credits)
                m_problems << QStringLiteral("%1: its debits %2 are not its credits %3")
                                  .arg(name, debits.toString(2), credits.toString(2));
            // Debits of 60.00 and 40.00 against a credit of 100.00 give 100.00 here. When the
            // sides differ, the total is still judged by the debits, so one entry can give two
            // problems.
            lines = debits;
        }
        // Lines whose amounts include the tax hold it already.
        if (!rec.flag(u"AmountIncludesVAT") && !rec.flag(u"IsTaxIncluded"))
            for (const char16_t* t : kTaxes)
                tax += rec.money(t);
        // Lines of 100.00 with 8.00 tax need a subtotal of 100.00 and a total of 108.00. If the
        // lines include the tax, they come to 108.00 and both must be 108.00.
        if (rec.money(u"TotalAmount") != lines + tax || rec.money(u"Subtotal") != lines)
            m_problems << QStringLiteral("%1: its total %2 (subtotal %3) is not its lines %4 plus tax %5")
                              .arg(name, rec.money(u"TotalAmount").toString(2), rec.money(u"Subtotal").toString(2),
                                   lines.toString(2), tax.toString(2));
    }

    // Applied plus unused is the total; a kind that keeps nothing unused applies all of it.
    void payment(const TxnKindDef& def, const Record& rec, const QString& name)
    {
        // Null without such a list: the loop is then skipped, nothing is used, and the whole total
        // must be unused.
        const LineList* applied = rec.findLines(QStringLiteral("AppliedTo"));
        core::Money used;
        for (int i = 1; applied && i <= applied->Count(); ++i) {
            const Line& l = *applied->Item(i);
            used += l.money(u"PaymentAmount");
            // The discount clears the invoice but is no part of the money paid, so it counts here
            // and not in used. An invoice of 100.00 settled by 98.00 with a 2.00 discount gets
            // 100.00 applied, while the payment's own total is 98.00.
            m_applications.push_back({name, &def, l.text(u"TxnID"), l.money(u"PaymentAmount") + l.money(u"DiscountAmount")});
        }
        const core::Money unused = rec.money(u"UnusedPayment");
        if (used + unused != rec.money(u"TotalAmount"))
            m_problems << QStringLiteral("%1: applied %2 plus unused %3 is not its total %4")
                              .arg(name, used.toString(2), unused.toString(2), rec.money(u"TotalAmount").toString(2));
    }

    void links(const TxnKindDef& def, const Record& rec, const QString& name)
    {
        for (const auto& [list, items] : rec.lineLists())
            for (int i = 1; i <= items.Count(); ++i) {
                const Line& l = *items.Item(i);
                if (!l.text(u"LinkTxnID").isEmpty())
                    m_links.push_back({QStringLiteral("%1 %2 %3").arg(name, list).arg(i), &def, l.text(u"LinkTxnID"),
                                       l.text(u"LinkTxnLineID"), foldKey(l.text(u"ItemName")), TxnRules::lineQuantity(l)});
            }
    }

    void orderLines(const Record& rec)
    {
        // Makes the entry even for an order without item lines, so a link to it is reported as
        // naming a missing line.
        std::vector<OrderLine>& out = m_orders[rec.rowId];
        const LineList* items = rec.findLines(QStringLiteral("ItemLines"));
        for (int i = 1; items && i <= items->Count(); ++i) {
            const Line& l = *items->Item(i);
            out.push_back({l.TxnLineID(), foldKey(l.text(u"ItemName")), l.number(u"Quantity"), l.number(u"FilledQuantity")});
        }
    }

    // The stored transaction a TxnID names among the kinds the source may reach.
    Known* target(const TxnKindDef& from, const QString& txnId)
    {
        const auto it = m_known.find(TxnStore::rowOf(txnId));
        // A transaction on file whose kind the source may not reach counts as not found too, so an
        // id alone is not enough.
        if (it == m_known.end() || !from.targetKinds.contains(it->second.def->kind))
            return nullptr;
        return &it->second;
    }

    // As Save finds it: the line of that TxnLineID, or the order's first line of the same item.
    void resolveLinks()
    {
        for (const Link& link : m_links) {
            const Known* order = target(*link.from, link.txnId);
            if (!order) {
                m_problems
                    << QStringLiteral("%1: linked to %2, which is not a transaction on file").arg(link.where, link.txnId);
                continue;
            }
            OrderLine* line = nullptr;
            // The entry exists: a link comes only from a kind that fills orders, and read() keeps
            // the lines of each kind such a kind may name.
            for (OrderLine& l : m_orders[TxnStore::rowOf(link.txnId)])
                if (link.lineId.isEmpty() ? l.item == link.item : l.id == link.lineId) {
                    // With two order lines of one item, a link without a line id counts wholly on
                    // the first.
                    line = &l;
                    break;
                }
            if (!line) {
                m_problems << QStringLiteral("%1: linked to line %2 of %3, which it does not have")
                                  .arg(link.where, link.lineId.isEmpty() ? link.item : link.lineId, order->name);
                continue;
            }
            // Several lines may fill one order line: 3 and 2 linked to it must match a stored
            // filled quantity of 5.
            line->linked += link.quantity;
        }
    }

    void resolveApplications()
    {
        // An application that finds no target is reported by itself and changes no balance.
        for (const Application& a : m_applications) {
            Known* paid = target(*a.from, a.txnId);
            if (!paid)
                m_problems << QStringLiteral("%1: applied to %2, which is not a transaction on file").arg(a.who, a.txnId);
            else
                paid->applied += a.amount;
        }
    }

    void balances()
    {
        // An exact comparison: 100.00 with 60.00 applied must keep 40.00 open. If 120.00 were
        // applied, the sum gives -20.00, so a stored zero is reported.
        for (const auto& [row, k] : m_known)
            if (!k.def->balanceMember.isEmpty() && k.open != k.total - k.applied)
                m_problems << QStringLiteral("%1: its open balance %2 is not its total %3 less %4 applied")
                                  .arg(k.name, k.open.toString(2), k.total.toString(2), k.applied.toString(2));
    }

    void fills()
    {
        for (const auto& [row, lines] : m_orders)
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const OrderLine& l = lines[i];
                // Quantities are doubles, so sums of fractions are off in the last places; 0.1 and
                // 0.2 linked must still match a stored 0.3.
                if (std::abs(l.filled - l.linked) > 1e-9)
                    m_problems << QStringLiteral("%1 line %2: its filled quantity %3 is not the %4 linked to it")
                                      .arg(m_known[row].name)
                                      .arg(i + 1)
                                      .arg(qty(l.filled), qty(l.linked));
            }
    }

    Db& m_db;
    const CompanyFileFacts& m_facts;
    // Initialized from m_facts, so it must stay declared after it.
    BooksHome::Balances m_home{m_facts};
    QSet<QString> m_untaxed; // folded
    QStringList m_orderKinds;
    std::map<qint64, Known> m_known;
    std::map<qint64, std::vector<OrderLine>> m_orders;
    std::vector<Link> m_links;
    std::vector<Application> m_applications;
    QStringList m_problems;
};

} // namespace

QStringList checkBooks(CompanyFile& file)
{
    return Books(file.db(), file.facts()).run() + BooksStock::problems(file.db());
}

// True means the check was carried out, not that the books add up; that is an empty *problems. The
// list must be given, while error may be null. After false, *problems may hold what an abandoned
// read found and is not to be used.
bool checkBooksAt(const QString& path, QStringList* problems, QString* error)
{
    // One read transaction sees one state of the file whatever another run commits meanwhile; a
    // file read as it lies that another run wrote meanwhile is read again.
    constexpr int kReads = 3;
    for (int read = 0; read < kReads; ++read) {
        // Made anew for each try, so every read opens the file afresh.
        CompanyFile file;
        CallError e;
        if (!file.openToRead(path, &e)) {
            // A run closing the file may leave its log a moment without the shared memory beside
            // it, which a reader who may not write the folder cannot make: read again.
            if (e.number == err::ReadOnlyFile && read + 1 < kReads)
                continue;
            if (error)
                *error = e.description;
            return false;
        }
        // Remembered because a COMMIT without an open transaction would itself fail.
        const bool inOne = file.db().exec("BEGIN");
        *problems = checkBooks(file);
        if (inOne)
            (void)file.db().exec("COMMIT");
        // Asked after the whole check and before close(), so that it covers all that was read and
        // still has an open file to ask.
        const bool still = file.db().readStill();
        file.close();
        if (still)
            return true;
    }
    if (error)
        *error = QStringLiteral("The company file %1 changed each of the %2 times it was read: another program is "
                                "writing it; check it once that ends")
                     .arg(path)
                     .arg(kReads);
    return false;
}

} // namespace hvn::objlib
