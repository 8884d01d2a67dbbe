/*
 * Decides which account types a member may cite, checks accounts before they are saved and finds
 * the default A/R or A/P account. Type sets are bit masks indexed by type code: allowedTypes()
 * looks a mask up in kCited, takes() tests an account against it, and checkCited() turns a refusal
 * into a message. The checks add to the caller's ErrorList instead of stopping, so one account can
 * collect several errors. Nothing is kept between calls; what the rules need is read from the
 * database each time.
 */
#include "objlib/AccountRules.h"
#include "objlib/records/NameKey.h"
#include "objlib/records/TypeCodes.h"

namespace hvn::objlib::AccountRules {

namespace {

// Position is meaning: the text for type code n stands at n - 1, so the order must follow the type
// codes.
const char16_t* const kTypeTexts[] = {u"Accounts Payable",
                                      u"Accounts Receivable",
                                      u"Bank",
                                      u"Cost of Goods Sold",
                                      u"Credit Card",
                                      u"Equity",
                                      u"Expense",
                                      u"Fixed Asset",
                                      u"Income",
                                      u"Long Term Liability",
                                      u"Other Asset",
                                      u"Other Current Asset",
                                      u"Other Current Liability",
                                      u"Other Expense",
                                      u"Other Income"};

constexpr unsigned bit(AccountTypeCode t)
{
    return 1u << unsigned(t);
}

// One account member and the types the package lets it cite; the shape "*" is every kind.
struct CitedAccount {
    const char16_t* shape;
    const char16_t* member;
    unsigned types;
};

// The first matching row wins, so a row for one particular shape would have to stand before a "*"
// row for the same member. A member not listed takes any type.
constexpr CitedAccount kCited[] = {
    {u"*", u"APAccountName", bit(AccountsPayable)},
    {u"*", u"ARAccountName", bit(AccountsReceivable)},
    {u"*", u"BankAccountName", bit(Bank)},
    {u"*", u"CreditCardAccountName", bit(CreditCard)},
    {u"*", u"DepositToAccountName", bit(Bank) | bit(OtherCurrentAsset)},
};

// Joins the names for a message: one type gives "Bank", two give "Bank or Other Current Asset",
// three "A, B or C". An empty mask gives an empty string.
QString typesText(unsigned types)
{
    QStringList words;
    for (int t = 1; t <= int(std::size(kTypeTexts)); ++t)
        if (types & (1u << unsigned(t)))
            words << QString::fromUtf16(kTypeTexts[t - 1]);
    if (words.size() < 2)
        return words.value(0);
    const QString last = words.takeLast();
    return words.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// The type the default account of a member has; 0 for a member without a default.
int ledgerType(QStringView member)
{
    if (member == u"ARAccountName")
        return AccountsReceivable;
    if (member == u"APAccountName")
        return AccountsPayable;
    return 0;
}

} // namespace

QString typeText(qint64 type)
{
    if (type >= 1 && type <= qint64(std::size(kTypeTexts)))
        return QString::fromUtf16(kTypeTexts[type - 1]);
    return QString::number(type);
}

unsigned allowedTypes(QStringView shape, QStringView member)
{
    for (const CitedAccount& c : kCited)
        if (member == c.member && (QStringView(c.shape) == u"*" || shape == c.shape))
            return c.types;
    return 0;
}

bool takes(const ListRow& account, QStringView shape, QStringView member)
{
    const unsigned types = allowedTypes(shape, member);
    // The range test comes before the shift, which is undefined for 32 and above. An account whose
    // code lies outside 1 to 31 is accepted.
    return types == 0 || account.typeCode < 1 || account.typeCode > 31 || (types & (1u << unsigned(account.typeCode)));
}

void checkCited(const ListRow& account, QStringView shape, QStringView member, const QString& owner, ErrorList& out)
{
    if (takes(account, shape, member))
        return;
    const unsigned types = allowedTypes(shape, member);
    out.add(err::WrongAccountType,
            QStringLiteral("The account \"%1\" is of type %2; the %3 of %4 must be an account of type %5")
                .arg(account.fullName, typeText(account.typeCode), member.toString(), owner, typesText(types)));
}

void checkAccount(Db& db, const Record& account, const QString& fullName, ErrorList& out)
{
    const qint64 type = account.integer(u"AccountType");
    // For "Assets:Bank:Checking" the parent is "Assets:Bank". A name with no colon, or only a
    // leading one, has no parent to compare, and a parent that is not found raises no error here.
    if (const qsizetype colon = fullName.lastIndexOf(u':'); colon > 0) {
        const auto parent = ListStore::findInKind(db, QStringLiteral("Account"), foldKey(fullName.left(colon)));
        if (parent && parent->typeCode != type)
            out.add(err::WrongAccountType,
                    QStringLiteral("The account \"%1\" cannot be of type %2 under \"%3\", which is of type %4: "
                                   "a sub-account has its parent's type")
                        .arg(fullName, typeText(type), parent->fullName, typeText(parent->typeCode)));
    }
    const QString number = account.text(u"AccountNumber");
    if (number.trimmed().isEmpty())
        return;
    // The account's own row is left out, so saving it again under its old number is no clash.
    // Blank numbers never get this far and may repeat.
    StmtUse s = db.prepare("SELECT full_name FROM list_record WHERE kind = 'Account' AND id <> ?1 "
                           "AND json_extract(data, '$.m.AccountNumber') = ?2 LIMIT 1");
    if (!s)
        return;
    s->bind(1, account.rowId).bind(2, number);
    if (s->step())
        out.add(err::NumberExists,
                QStringLiteral("The account number \"%1\" is already used by the account \"%2\"").arg(number, s->text(0)));
}

QString ledgerAccount(Db& db, const MemberSet& set, QStringView member)
{
    const int type = ledgerType(member);
    if (type == 0)
        return {};
    // A name given in the set is returned as it stands, without looking it up.
    if (const QString named = set.text(member); !named.isEmpty())
        return named;
    return defaultLedger(db, type);
}

QString defaultLedger(Db& db, int type)
{
    // Active accounts sort first, then the lowest id: with 4 inactive and 9 and 12 active, 9 is
    // chosen. An inactive account is still returned when no active one exists.
    StmtUse s = db.prepare("SELECT full_name FROM list_record WHERE kind = 'Account' AND type_code = ?1 "
                           "ORDER BY is_active DESC, id LIMIT 1");
    if (!s)
        return {};
    s->bind(1, qint64(type));
    QString found;
    if (s->step())
        found = s->text(0);
    return found;
}

} // namespace hvn::objlib::AccountRules
