// Customer payments by invoice number: runs of equal check numbers make one payment for the
// customer of the run's first invoice, each row paying the invoice it names.
#include "txn/banking/ReceivePaymentWriters.h"
#include "txn_banking/PaymentFixture.h"

namespace hvn::txn::test {

namespace {

class ReceivePayment3Test : public PaymentFixture {
protected:
    void SetUp() override
    {
        PaymentFixture::SetUp();
        options.RecPay3 = true;
    }

    bool import(bool autoRun = false) { return importPayments(receivePayment3Spec(), autoRun); }

    // Rows of Check Number, invoice, Amount.
    static core::Grid rows(const std::vector<QStringList>& cells)
    {
        return mappedGrid({u"Check Number"_qs, u"Apply to Invoice"_qs, u"Amount"_qs}, cells);
    }
};

// Rows of one check pay their invoices, a job's too, for the parent; A, B, A are three
// payments and so are check numbers that differ in letter case.
TEST_F(ReceivePayment3Test, EachRunOfACheckNumberIsOnePaymentForItsInvoicesCustomer)
{
    openInvoice(u"101"_qs, u"Baker"_qs, 40);
    openInvoice(u"102"_qs, u"Baker:Kitchen"_qs, 20);
    openInvoice(u"103"_qs, u"Baker"_qs, 30);
    openInvoice(u"201"_qs, u"Cole"_qs, 50);
    fg3 = rows({{u"c1"_qs, u"101"_qs, u"10"_qs},
                {u"c1"_qs, u"102"_qs, u"20"_qs},
                {u"c1"_qs, u"103"_qs, u"50"_qs},
                {u"c2"_qs, u"201"_qs, u"5"_qs},
                {u"C2"_qs, u"201"_qs, u"5"_qs},
                {u"c1"_qs, u"101"_qs, u"1"_qs}});
    ASSERT_TRUE(import());

    EXPECT_EQ(rowStatuses(), QStringList(6, u"Imported"_qs));
    EXPECT_EQ(payments(), (QStringList{
                              u"Baker|c1|80.00|-|101 10.00 0.00 ;102 20.00 0.00 ;103 30.00 0.00 |"_qs,
                              u"Cole|c2|5.00|-|201 5.00 0.00 |"_qs,
                              u"Cole|C2|5.00|-|201 5.00 0.00 |"_qs,
                              u"Baker|c1|1.00|-|101 1.00 0.00 |"_qs,
                          }));
}

// The customer comes from the first row's invoice: a run that begins without one is refused
// whole, its other rows naming the row that failed; another customer's invoice refuses its row
// alone.
TEST_F(ReceivePayment3Test, RunsWithoutACustomerOrWithAnotherCustomersInvoiceAreRefused)
{
    openInvoice(u"101"_qs, u"Baker"_qs, 40);
    openInvoice(u"201"_qs, u"Cole"_qs, 50);
    fg3 = rows({{u"7"_qs, u""_qs, u"10"_qs},
                {u"7"_qs, u"101"_qs, u"10"_qs},
                {u"8"_qs, u"101"_qs, u"10"_qs},
                {u"8"_qs, u"201"_qs, u"20"_qs},
                {u"8"_qs, u""_qs, u"3"_qs}});
    ASSERT_TRUE(import());

    const QString noInvoice
        = u"Not imported: the first row of check number \"7\" names no invoice to take the customer from"_qs;
    EXPECT_EQ(rowStatuses(),
              (QStringList{noInvoice, failedRowStatus(1), u"Imported"_qs,
                           u"Not imported: invoice 201 is for Cole, not for Baker, the customer of this payment"_qs,
                           u"Imported"_qs}));
    EXPECT_EQ(payments(), (QStringList{u"Baker|8|13.00|auto|101 10.00 0.00 |"_qs}));
    EXPECT_TRUE(exceptionsOccurred);
    EXPECT_TRUE(questions().isEmpty());
}

// A missing invoice in a run drops its payment, in the wizard and in batch runs alike: the row
// says why, the run's other rows that their payment went with it. With the log off the box
// names the reference alone and ends the import; earlier runs stay saved.
TEST_F(ReceivePayment3Test, AMissingInvoiceDropsItsRunOrEndsTheImport)
{
    struct Case {
        const char* name;
        bool log, autoRun;
    };
    const std::vector<Case> cases = {{"log on", true, false}, {"batch run", true, true}, {"log off", false, false}};
    const QString dropped = u"Not imported: the payment of check number \"2\" was dropped at row 3"_qs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        options.RecPay3 = true;
        options.chkValidate.checked = false;
        options.chkExceptionFile.checked = c.log;
        openInvoice(u"101"_qs, u"Baker"_qs, 40);
        openInvoice(u"102"_qs, u"Baker"_qs, 40);
        fg3 = rows({{u"1"_qs, u"101"_qs, u"5"_qs},
                    {u"2"_qs, u"101"_qs, u"5"_qs},
                    {u"2"_qs, u"999"_qs, u"5"_qs},
                    {u"2"_qs, u"102"_qs, u"5"_qs},
                    {u"3"_qs, u"102"_qs, u"5"_qs}});
        EXPECT_EQ(import(c.autoRun), c.log);
        if (!c.log) {
            ASSERT_FALSE(prompter.asked().empty());
            EXPECT_EQ(prompter.asked().back().text, u"Could not find an unpaid invoice 999"_qs);
            EXPECT_EQ(payments(), (QStringList{u"Baker|1|5.00|-|101 5.00 0.00 |"_qs}));
            continue;
        }
        EXPECT_EQ(rowStatuses(),
                  (QStringList{u"Imported"_qs, dropped, u"Could not find matching invoice to apply payment"_qs, dropped,
                               u"Imported"_qs}));
        EXPECT_EQ(payments(), (QStringList{u"Baker|1|5.00|-|101 5.00 0.00 |"_qs, u"Baker|3|5.00|-|102 5.00 0.00 |"_qs}));
        EXPECT_TRUE(questions().isEmpty());
    }
}

} // namespace
} // namespace hvn::txn::test
