#include "objlib/CurrencyRules.h"
#include "objlib/records/TxnKinds.h"
#include "objlib/store/TxnDecode.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/store/TxnStore.h"

namespace hvn::objlib::CurrencyRules {

namespace {

// Why the rule cannot give a stored transaction its currency: the account that decides it is
// gone, what it keeps contradicts the rule, or it is foreign with no rate anywhere. Empty when it
// can; taking one of the contradicting currencies would be a guess.
QString untold(Db& db, const CompanyFileFacts& facts, const Record& rec)
{
    if (txnCurrency(db, facts, rec).isEmpty())
        return QStringLiteral("its currency cannot be told: the account that decides it is not on file");
    ErrorList refused;
    vet(db, facts, rec, refused);
    if (!refused.isEmpty())
        return QStringLiteral("its currency cannot be told: ") + refused.messages().join(QStringLiteral("; "));
    if (const QString why = missingRate(db, facts, rec); !why.isEmpty())
        return QStringLiteral("its home-currency total cannot be told: ") + why;
    return {};
}

} // namespace

bool settleOlderTransactions(Db& db, const CompanyFileFacts& facts, QStringList* untoldOnes)
{
    if (!facts.prefs.MultiCurrencyOn)
        return true;
    for (const TxnKindDef& def : txnKinds()) {
        if (def.shape.indexOf(u"CurrencyName") < 0)
            continue;
        for (const TxnRow& row : TxnStore::all(db, def.kind)) {
            RecordPtr rec = TxnStore::load(db, def, row);
            if (const QString why = untold(db, facts, *rec); !why.isEmpty()) {
                *untoldOnes << QStringLiteral("%1: %2").arg(rec->storedName(), why);
                continue;
            }
            // What the older form kept of its A/R or A/P account stays: the books posted there.
            if (!settle(db, facts, *rec, false)) {
                if (db.failure() != DbFailure::None)
                    return false;
                *untoldOnes
                    << QStringLiteral("%1: its home-currency total is outside the money range").arg(rec->storedName());
                continue;
            }
            if (!TxnStore::updateHeader(db, *rec))
                return false;
        }
    }
    return true;
}

} // namespace hvn::objlib::CurrencyRules
