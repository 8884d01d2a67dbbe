// A map line that binds nothing (a field the import type offers only under an option it lacks, a
// fixed value of more commas than a line carries) leaves the run as before, and the batch log
// names the line, its place in the map file and why.
#include "RunCases.h"

namespace hvn::batch {
namespace {

using namespace testing;

const QString kInvoice = u"RefNumber,Customer,Transaction Date,Item,Quantity,Price\n"
                         u"P-1,Ann Baker,03/01/2026,Widget,1,50.00\n"_qs;

std::vector<Case> unusedLineCases()
{
    return {
        // Without the option that offers "Apply to Invoice", the payment applies itself.
        {.name = "a_payment_field_the_type_offers_only_under_an_option",
         .runs = {{u"Invoice"_qs, kInvoice},
                  {u"Receive Payment"_qs, u"Customer,Check Number,Transaction Date,Apply to Invoice,Amount\n"
                                          u"Ann Baker,9001,03/02/2026,P-1,20.00\n"_qs}},
         .lastStatuses = {u"Imported - applied itself to Invoice P-1 (20.00)"_qs},
         .books = {{u"Invoice"_qs, {u"RefNumber"_qs, u"BalanceRemaining"_qs}, {u"P-1|30.00"_qs}}},
         .logHolds = u", line 5 (\"Apply to Invoice,Apply to Invoice\"), was not used: the import type has no field "
                     u"\"Apply to Invoice\""_qs},
        {.name = "a_fixed_value_of_too_many_commas",
         .runs = {{u"Invoice"_qs, kInvoice, {}, {}, 0, {u"Memo,a,b,c,d"_qs}}},
         .lastStatuses = {u"Imported"_qs},
         .books = {{u"Invoice"_qs, {u"RefNumber"_qs, u"Memo"_qs}, {u"P-1|"_qs}}},
         .logHolds = u", line 8 (\"Memo,Static:a,b,c,d\"), was not used: its fixed value holds more than two commas "
                     u"not written as \"~\""_qs},
    };
}

class UnusedMapLines : public ::testing::TestWithParam<Case> {};

TEST_P(UnusedMapLines, AreNamedInTheBatchLog)
{
    runCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Runs, UnusedMapLines, ::testing::ValuesIn(unusedLineCases()), paramName);

} // namespace
} // namespace hvn::batch
