#include "txn/common/Billable.h"

#include <array>

namespace hvn::txn {

namespace {

struct Word {
    const char16_t* text;
    int code;
};

constexpr std::array<Word, 13> kWords{{
    {u"YES", Billable}, {u"Y", Billable}, {u"TRUE", Billable}, {u"T", Billable},
    {u"B", Billable}, {u"BILLABLE", Billable}, {u"1", Billable},
    {u"N", NotBillable}, {u"NOT BILLABLE", NotBillable}, {u"2", NotBillable},
    {u"H", HasBeenBilled}, {u"HAS BEEN BILLED", HasBeenBilled}, {u"3", HasBeenBilled},
}};

} // namespace

int ReturnBillableStatus(const QString& text)
{
    const QString upper = text.toUpper();
    for (const Word& w : kWords)
        if (upper == QStringView(w.text))
            return w.code;
    return NotSet;
}

} // namespace hvn::txn
