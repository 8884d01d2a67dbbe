// A sale's lines decide its tax, never a later sale's. Ann Baker is on file with a taxable code
// (US: her own tax item Sales Tax, 7.25%); a Widget of 19.99 is taxable, Labor of 45.00 is not.
// Each sale is an import of its own: Labor alone coded as not taxable, a mixed sale coding each
// line, an uncoded sale whose lines take their items' codes. In every order, every sale is taxed
// as its own lines say and Ann keeps her code, the first sale replaced too. A taxable line for a
// customer whose own code is not taxable is saved untaxed, and its row says why.
#include "txn/common/FrameTexts.h"
#include "txn/invoices/InvoiceWriter.h"
#include "txn/sales/CreditMemoWriter.h"
#include "txn_sales/SalesFixture.h"

namespace hvn::txn::test {

namespace {

struct SaleType {
    const char* name;
    const char16_t* importType;
    const WriterSpec& (*spec)();
    const char16_t* kind; // saved as
    bool letterColumn;    // the rows name their kind ("I" for an invoice)
};

const SaleType kTypes[] = {
    {"Invoice", u"Invoice", &invoiceSpec, u"Invoice", false},
    {"Estimate", u"Estimate", &estimateSpec, u"Estimate", false},
    {"SalesOrder", u"Sales Order", &salesOrderSpec, u"SalesOrder", false},
    {"SalesReceipt", u"Sales Receipt", &salesReceiptSpec, u"SalesReceipt", false},
    {"CreditMemo", u"Credit Memo", &creditMemoSpec, u"CreditMemo", false},
    {"InvoiceCreditMemo", u"Invoice Credit Memo", &invoiceCreditMemoSpec, u"Invoice", true},
};

struct Edition {
    const char* country;
    QString standard, zero; // the codes of the Widget and of Labor; Ann's is the standard one
    QString zeroTyped;      // Labor's code as the rows type it
    const char16_t* taxMember;
    QString mixedTax; // the Widget's tax, worked by hand
};

const Edition kEditions[] = {
    {"US", u"Tax"_qs, u"Non"_qs, u"NON "_qs, u"SalesTaxTotal", u"1.45"_qs}, // 19.99 x 7.25% = 1.449275
    {"UK", u"S"_qs, u"Z"_qs, u"z"_qs, u"Tax1Total", u"4.00"_qs},            // x 20% = 3.998
    {"CA", u"G"_qs, u"Z"_qs, u"z"_qs, u"Tax1Total", u"1.00"_qs},            // x 5% = 0.9995
    {"AU", u"GST"_qs, u"FRE"_qs, u"fre"_qs, u"Tax1Total", u"2.00"_qs},      // x 10% = 1.999
};

enum class Sale { NonOnly, Mixed, Uncoded };

struct Sequence {
    const char* name;
    std::array<Sale, 3> sales;
};

const Sequence kSequences[] = {
    {"non_only_then_mixed_then_uncoded", {Sale::NonOnly, Sale::Mixed, Sale::Uncoded}},
    {"uncoded_then_mixed_then_non_only", {Sale::Uncoded, Sale::Mixed, Sale::NonOnly}},
    {"mixed_then_non_only_then_mixed", {Sale::Mixed, Sale::NonOnly, Sale::Mixed}},
};

struct SequenceCase {
    const Edition* edition;
    const SaleType* type;
};

void PrintTo(const SequenceCase& c, std::ostream* os)
{
    *os << c.edition->country << ' ' << c.type->name;
}

std::vector<SequenceCase> sequenceCases()
{
    std::vector<SequenceCase> out;
    for (const Edition& e : kEditions)
        for (const SaleType& t : kTypes)
            out.push_back({&e, &t});
    return out;
}

class SaleTaxSequence : public SalesFixture {
protected:
    QString codeMember() const { return us() ? u"SalesTaxCodeName"_qs : u"TaxCodeName"_qs; }
    bool us() const { return edition->country == std::string_view("US"); }

    void start(const Edition& e, const SaleType& t)
    {
        edition = &e;
        type = &t;
        objlib::CompanyFileFacts facts;
        facts.Country = QString::fromLatin1(e.country);
        open(facts);
        for (const auto& [item, price, code] :
             {std::tuple{u"Widget"_qs, 19.99, e.standard}, std::tuple{u"Labor"_qs, 45.0, e.zero}}) {
            objlib::RecordPtr r = addItem(item, price);
            r->set(codeMember(), code);
            ASSERT_TRUE(app->Items().Save(r)) << app->Items().Errors().messages().join(u';').toStdString();
        }
        customer(u"Ann Baker"_qs, e.standard);
        importType = QString::fromUtf16(t.importType);
    }

    void customer(const QString& name, const QString& code, const QString& parent = {})
    {
        objlib::RecordPtr c = app->Customers().Add(name, true, parent);
        if (!code.isEmpty())
            c->set(codeMember(), code);
        if (us() && parent.isEmpty())
            c->set(u"SalesTaxItemName", u"Sales Tax"_qs);
        ASSERT_TRUE(app->Customers().Save(c)) << app->Customers().Errors().messages().join(u';').toStdString();
    }

    // One import of a sale's rows ("item,code"), each naming the tax item; its rows' statuses.
    QStringList import(const QString& ref, const QString& name, const QStringList& lines, const QString& taxItem = {})
    {
        QStringList captions = {u"RefNumber"_qs, u"Customer"_qs,       u"Item"_qs,          u"Quantity"_qs,
                                u"Price"_qs,     u"Sales Tax Code"_qs, u"Sales Tax Item"_qs};
        if (type->letterColumn)
            captions.prepend(u"Transaction Type (I/C)"_qs);
        std::vector<QStringList> rows;
        for (const QString& line : lines) {
            QStringList row = {ref, name, line.section(u',', 0, 0), u"1"_qs, {}, line.section(u',', 1), taxItem};
            if (type->letterColumn)
                row.prepend(u"I"_qs);
            rows.push_back(row);
        }
        fg3 = mappedGrid(captions, rows);
        log.clear();
        prompter.reset();
        EXPECT_TRUE(importAll(type->spec()));
        return rowStatuses();
    }

    QStringList linesOf(Sale s) const
    {
        const Edition& e = *edition;
        switch (s) {
        case Sale::NonOnly: return {u"Labor,"_qs + e.zeroTyped};
        case Sale::Mixed: return {u"Widget,"_qs + e.standard, u"Labor,"_qs + e.zero};
        case Sale::Uncoded: return {u"Widget,"_qs, u"Labor,"_qs};
        }
        return {};
    }

    QString taxOf(const QString& ref)
    {
        const auto found = InvoiceFixture::saved(*app->txnManager(type->kind), ref);
        EXPECT_EQ(found.size(), 1u) << ref.toStdString();
        return found.empty() ? QString() : found[0]->money(edition->taxMember).toString(2);
    }

    QString codeOf(const QString& name)
    {
        const objlib::RecordPtr c = app->Customers().Find(name);
        return c ? c->text(codeMember()) : u"(none)"_qs;
    }

    const Edition* edition = nullptr;
    const SaleType* type = nullptr;
};

class SaleTaxSequences : public SaleTaxSequence, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SaleTaxSequences, EachSaleIsTaxedAsItsOwnLinesSayAndTheCustomerKeepsHerCode)
{
    for (const Sequence& seq : kSequences) {
        SCOPED_TRACE(seq.name);
        SetUp();
        start(*GetParam().edition, *GetParam().type);
        int n = 0;
        for (const Sale sale : seq.sales) {
            const QString ref = u"S%1"_qs.arg(++n);
            SCOPED_TRACE(ref.toStdString());
            const QStringList lines = linesOf(sale);
            EXPECT_EQ(import(ref, u"Ann Baker"_qs, lines), QStringList(lines.size(), kImportedStatus))
                << questions().join(u'|').toStdString();
            EXPECT_EQ(taxOf(ref), sale == Sale::NonOnly ? u"0.00"_qs : edition->mixedTax);
            EXPECT_EQ(codeOf(u"Ann Baker"_qs), edition->standard);
        }
        // The first sale again, replacing what it saved: its own figures, her code as it was.
        SCOPED_TRACE("the first sale replaced");
        options.chkDeleteDups.checked = true;
        const QStringList again = linesOf(seq.sales[0]);
        EXPECT_EQ(import(u"S1"_qs, u"Ann Baker"_qs, again), QStringList(again.size(), kImportedStatus));
        EXPECT_EQ(taxOf(u"S1"_qs), seq.sales[0] == Sale::NonOnly ? u"0.00"_qs : edition->mixedTax);
        EXPECT_EQ(codeOf(u"Ann Baker"_qs), edition->standard);
    }
}

INSTANTIATE_TEST_SUITE_P(EditionsAndTypes, SaleTaxSequences, ::testing::ValuesIn(sequenceCases()),
                         [](const ::testing::TestParamInfo<SequenceCase>& i) {
    return std::string(i.param.edition->country) + "_" + i.param.type->name;
});

// A line coded taxable is taxed only where its customer's own code is taxable too: for one whose
// code is not (a job without its own takes its customer's) it is saved untaxed, and the row says
// which codes decided it. A customer without a code pays the tax of the lines.
class UntaxedLines : public SaleTaxSequence, public ::testing::WithParamInterface<const SaleType*> {};

TEST_P(UntaxedLines, ARowCodedTaxableForACustomerWhoseCodeIsNotSaysWhy)
{
    struct Case {
        const char* name;
        QString customer;
        QString code; // the Widget row's
        QString tax;
        QString remark; // of the Widget row
    };
    const QString because = u"Sales Tax Code \"Tax\" is taxable, but the customer \"%1\" has the code \"Non\", which is "
                            u"not: the line is saved untaxed"_qs;
    const std::vector<Case> cases = {
        {"not taxable", u"Eli Grant"_qs, u"tax"_qs, u"0.00"_qs, because.arg(u"Eli Grant"_qs)},
        {"a job of one not taxable", u"Eli Grant:Shed"_qs, u"Tax"_qs, u"0.00"_qs, because.arg(u"Eli Grant:Shed"_qs)},
        {"taxable", u"Ann Baker"_qs, u"tax"_qs, u"1.45"_qs, {}},
        {"without a code", u"Fay Hill"_qs, u"Tax"_qs, u"1.45"_qs, {}},
        {"not taxable, the line not coded", u"Eli Grant"_qs, {}, u"0.00"_qs, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        start(kEditions[0], *GetParam());
        customer(u"Eli Grant"_qs, u"Non"_qs);
        customer(u"Shed"_qs, {}, u"Eli Grant"_qs);
        customer(u"Fay Hill"_qs, {});
        const QString ref = u"U%1"_qs.arg(++n);
        const QStringList statuses = import(ref, c.customer, {u"Widget,"_qs + c.code, u"Labor,"_qs});
        EXPECT_EQ(statuses, (QStringList{c.remark.isEmpty() ? kImportedStatus : importedWith(c.remark), kImportedStatus}));
        EXPECT_EQ(taxOf(ref), c.tax);
    }
}

INSTANTIATE_TEST_SUITE_P(SalesTypes, UntaxedLines, ::testing::ValuesIn([] {
                             std::vector<const SaleType*> out;
                             for (const SaleType& t : kTypes)
                                 out.push_back(&t);
                             return out;
                         }()),
                         [](const ::testing::TestParamInfo<const SaleType*>& i) { return std::string(i.param->name); });

// A sale naming a tax item is taxed at it; a customer on file keeps its own, which taxes its next
// sale that names none, while a customer the sale makes takes the item named. County Tax is 4%:
// 19.99 x 4% = 0.7996.
TEST_P(UntaxedLines, ATaxItemNamedOnceTaxesThatSaleAlone)
{
    SetUp();
    start(kEditions[0], *GetParam());
    objlib::RecordPtr county = app->Items().AddSalesTax(u"County Tax"_qs, {}, 4.0, {});
    ASSERT_TRUE(app->Items().Save(county)) << app->Items().Errors().messages().join(u';').toStdString();
    struct Step {
        QString ref, customer, taxItem;
        QString tax, customersItem; // after the step
    };
    const std::vector<Step> steps = {
        {u"T1"_qs, u"Ann Baker"_qs, u"county tax"_qs, u"0.80"_qs, u"Sales Tax"_qs},
        {u"T2"_qs, u"Ann Baker"_qs, {}, u"1.45"_qs, u"Sales Tax"_qs},
        {u"T3"_qs, u"Gil Moss"_qs, u"County Tax"_qs, u"0.80"_qs, u"County Tax"_qs},
        {u"T4"_qs, u"Gil Moss"_qs, {}, u"0.80"_qs, u"County Tax"_qs},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.ref.toStdString());
        EXPECT_EQ(import(step.ref, step.customer, {u"Widget,Tax"_qs, u"Labor,"_qs}, step.taxItem),
                  QStringList(2, kImportedStatus));
        EXPECT_EQ(taxOf(step.ref), step.tax);
        const objlib::RecordPtr c = app->Customers().Find(step.customer);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->text(u"SalesTaxItemName"), step.customersItem);
    }
}

} // namespace

} // namespace hvn::txn::test
