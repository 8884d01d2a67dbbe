// companyfile: creates, opens and shows embedded company files.
//   companyfile new PATH [--country C] [--version V] [--multicurrency] [--sites] [--uom]
//                        [--serial|--lot] [--account-numbers] [--name NAME]
//   companyfile open PATH        makes PATH the file open in the accounting package
//   companyfile show PATH KIND   prints a list's records or a kind's transactions as CSV
//   companyfile show PATH        prints every kind with its number of records
//   companyfile check PATH       prints each broken rule of the books; exit 1 when there is one,
//                                2 when the file cannot be read
//   companyfile rate PATH ITEM PERCENT  sets a sales-tax item's rate
//   companyfile currency PATH ACCOUNT CURRENCY  gives a bank, card, A/R or A/P account a currency
//                                               (name or code)
//   companyfile exchange-rate PATH CURRENCY RATE  gives a currency its rate on file (home per unit),
//                                                 written in the user's number form
#include "core/Numbers.h"
#include "objlib/check/BooksCheck.h"
#include "objlib/CompanyFile.h"
#include "objlib/CurrencySetup.h"
#include "objlib/Listing.h"
#include "objlib/NewCompany.h"
#include "objlib/OpenCompany.h"
#include "objlib/tax/Tax.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>
#include <functional>

using namespace hvn::objlib;

namespace {

int usage()
{
    std::fputs("usage: companyfile new PATH [--country US|CA|UK|AU] [--version V] [--multicurrency]\n"
               "                            [--sites] [--uom] [--serial|--lot] [--account-numbers]\n"
               "                            [--name NAME]\n"
               "       companyfile open PATH\n"
               "       companyfile show PATH [KIND]\n"
               "       companyfile check PATH\n"
               "       companyfile rate PATH ITEM PERCENT\n"
               "       companyfile currency PATH ACCOUNT CURRENCY\n"
               "       companyfile exchange-rate PATH CURRENCY RATE\n",
               stderr);
    return 2;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "companyfile: %s\n", message.toLocal8Bit().constData());
    return 1;
}

int runNew(const QStringList& args)
{
    NewCompanyChoices choices;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == u"--country" && hasValue)
            choices.country = args[++i];
        else if (a == u"--version" && hasValue)
            choices.version = args[++i];
        else if (a == u"--name" && hasValue)
            choices.companyName = args[++i];
        else if (a == u"--multicurrency")
            choices.multiCurrency = true;
        else if (a == u"--sites")
            choices.inventorySites = true;
        else if (a == u"--uom")
            choices.unitsOfMeasure = true;
        else if ((a == u"--serial" || a == u"--lot") && choices.tracking == LotTracking::None)
            choices.tracking = a == u"--serial" ? LotTracking::Serial : LotTracking::Lot; // one or the other, once
        else if (a == u"--account-numbers")
            choices.accountNumbers = true;
        else
            return usage();
    }
    QString error;
    if (!createCompanyFile(args[0], choices, &error))
        return fail(error);
    return 0;
}

int runOpen(const QString& path)
{
    QString error;
    return openCompanyFile(path, &error) ? 0 : fail(error);
}

int runShow(const QString& path, const QString& kind)
{
    CompanyFile file;
    CallError error;
    if (!file.open(path, &error))
        return fail(error.description);
    QString csv, message;
    if (kind.isEmpty())
        csv = kindsCsv(file);
    else if (!listingCsv(file, kind, &csv, &message))
        return fail(message);
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    out << csv;
    return 0;
}

int runCheck(const QString& path)
{
    QStringList problems;
    QString error;
    if (!checkBooksAt(path, &problems, &error)) {
        (void)fail(error);
        return 2; // not checked: neither clean nor broken
    }
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    for (const QString& p : problems)
        out << p << '\n';
    return problems.isEmpty() ? 0 : 1;
}

// A change the file makes, opened for it: exit 0, or 1 with the reason.
int change(const QString& path, const std::function<bool(CompanyFile&, QString*)>& make)
{
    CompanyFile file;
    CallError error;
    if (!file.open(path, &error))
        return fail(error.description);
    QString why;
    return make(file, &why) ? 0 : fail(why);
}

int runRate(const QString& path, const QString& item, const QString& percentText)
{
    bool number = false;
    const double percent = percentText.toDouble(&number);
    if (!number)
        return fail(QStringLiteral("The rate \"%1\" is no number").arg(percentText));
    return change(path, [&](CompanyFile& f, QString* why) { return Tax::setItemRate(f.db(), item, percent, why); });
}

int runCurrency(const QString& path, const QString& account, const QString& currency)
{
    return change(path, [&](CompanyFile& f, QString* why) {
        return CurrencyRules::setAccountCurrency(f.db(), f.facts(), account, currency, why);
    });
}

int runExchangeRate(const QString& path, const QString& currency, const QString& rateText)
{
    // In the user's number form, as a row's Exchange Rate cell is read ("1,25" under fr_CA).
    const std::optional<double> rate = hvn::core::parseNumber(rateText);
    if (!rate)
        return fail(QStringLiteral("The exchange rate \"%1\" is no number").arg(rateText));
    return change(path, [&](CompanyFile& f, QString* why) {
        return CurrencyRules::setCurrencyRate(f.db(), f.facts(), currency, *rate, why);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString verb = args.takeFirst();
    if (verb == u"new")
        return runNew(args);
    if (verb == u"open" && args.size() == 1)
        return runOpen(args[0]);
    if (verb == u"show" && (args.size() == 1 || args.size() == 2))
        return runShow(args[0], args.value(1));
    if (verb == u"check" && args.size() == 1)
        return runCheck(args[0]);
    if (verb == u"rate" && args.size() == 3)
        return runRate(args[0], args[1], args[2]);
    if (verb == u"currency" && args.size() == 3)
        return runCurrency(args[0], args[1], args[2]);
    if (verb == u"exchange-rate" && args.size() == 3)
        return runExchangeRate(args[0], args[1], args[2]);
    return usage();
}
