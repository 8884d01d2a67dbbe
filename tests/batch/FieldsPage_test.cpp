// docs/fields.md is where a user without the windows learns the names a map line gives. Every
// name it shows, for every import type, country and option, is taken from the page itself and
// bound by a map line in a wizard started as the page says (company file, settings, switches):
// none may be passed over as a field the type lacks.
#include "HiddenMachine.h"
#include "shell/WizardTestSupport.h"

#include <QRegularExpression>
#include <map>
#include <set>

namespace hvn::batch::testing::fields_page {
namespace {

const QStringList kCountries = {u"US"_qs, u"CA"_qs, u"UK"_qs, u"AU"_qs};

// How the page says to ask for a field list: the company file's options, settings and switches.
struct Asked {
    QStringList companyOptions, settings, switches;
    bool operator<(const Asked& o) const
    {
        return std::tie(companyOptions, settings, switches) < std::tie(o.companyOptions, o.settings, o.switches);
    }
};

// Field names the page gives, by what was asked, country and import type.
using Expected = std::map<Asked, std::map<QString, std::map<QString, std::set<QString>>>>;

QStringList codeSpans(const QString& text)
{
    QStringList out;
    const QRegularExpression code(u"`([^`]+)`"_qs);
    for (auto it = code.globalMatch(text); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

Asked askedBy(const QString& how)
{
    Asked a;
    for (const QString& c : codeSpans(how)) {
        if (c.startsWith(u"--"))
            a.companyOptions << c;
        else if (c.startsWith(u'/'))
            a.switches << c;
        else
            a.settings << c; // "[Section] Key=value"
    }
    return a;
}

// "adds `A` (required), `B`, takes out `C`": A and B.
QStringList addedNames(const QString& changes)
{
    const qsizetype at = changes.indexOf(u"adds ");
    if (at < 0)
        return {};
    QString added = changes.mid(at + 5);
    for (const QString& next : {u", takes out "_qs, u", makes required "_qs})
        if (const qsizetype end = added.indexOf(next); end >= 0)
            added.truncate(end);
    return codeSpans(added);
}

// "- With the switch `/RECPAY3`: adds ... (every country)" or "US: adds ...; CA, UK: adds ...".
void readBullet(const QString& line, const QString& type, Expected& out)
{
    const qsizetype colon = line.indexOf(u": ");
    const Asked asked = askedBy(line.left(colon));
    QString rest = line.mid(colon + 2);
    if (rest.endsWith(u" (every country)")) {
        rest.chop(16);
        for (const QString& c : kCountries)
            for (const QString& n : addedNames(rest))
                out[asked][c][type].insert(n);
        return;
    }
    for (const QString& group : rest.split(u"; "_qs)) {
        const qsizetype sep = group.indexOf(u": ");
        for (const QString& c : group.left(sep).split(u", "_qs))
            for (const QString& n : addedNames(group.mid(sep + 2)))
                out[asked][c][type].insert(n);
    }
}

Expected readPage()
{
    QFile f(QStringLiteral(HVN_SOURCE_DIR "/docs/fields.md"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    Expected out;
    QString type;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.startsWith(u"## ")) {
            type = line.mid(3).section(u" (listed with"_qs, 0, 0);
        } else if (!type.isEmpty() && line.startsWith(u"| `")) {
            const QStringList cells = line.split(u'|');
            for (qsizetype i = 0; i < kCountries.size(); ++i)
                if (cells.value(i + 2).trimmed() != u"-")
                    out[Asked{}][kCountries.at(i)][type].insert(codeSpans(cells.at(1)).value(0));
        } else if (!type.isEmpty() && line.startsWith(u"- With the ")) {
            readBullet(line, type, out);
        }
    }
    return out;
}

// A wizard started in a company file of the country with what was asked, up to its field lists.
struct AskedWizard {
    shell::testing::WizardWorld world;
    AskedWizard(const QString& country, const Asked& a) : world(a.switches, {}, false)
    {
        const Outcome made = runProgram(
            kCompanyTool, QStringList{u"new"_qs, world.path(u"company.db"_qs), u"--country"_qs, country} + a.companyOptions,
            QProcessEnvironment::systemEnvironment());
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        for (const QString& s : a.settings) {
            const QString section = s.section(u']', 0, 0).mid(1);
            const QString key = s.section(u"] "_qs, 1).section(u'=', 0, 0);
            world.store->write(section, key, s.section(u'=', 1));
        }
        EXPECT_TRUE(world.store->flush());
        EXPECT_TRUE(world.wizard->Init()) << world.said().join(u'|').toStdString();
    }
};

TEST(FieldsPage, EveryNameThePageGivesIsBoundByAMapLine)
{
    const Expected expected = readPage();
    ASSERT_GT(expected.size(), 10u); // the plain lists and the options' bullets were read
    int names = 0;
    for (const auto& [asked, countries] : expected) {
        for (const auto& [country, types] : countries) {
            SCOPED_TRACE(
                (country + u' ' + (asked.companyOptions + asked.settings + asked.switches).join(u' ')).toStdString());
            AskedWizard w(country, asked);
            shell::Wizard& wizard = *w.world.wizard;
            for (const auto& [type, fields] : types) {
                SCOPED_TRACE(type.toStdString());
                QString map = mapping::kMapHeader + u"\r\n"_qs;
                // A comma in a name is written "~", as the page on unattended runs tells.
                for (const QString& name : fields)
                    map += QString(name).replace(u',', u'~') + u",Static:1\r\n"_qs;
                const QString file = w.world.path(u"page map.dat"_qs);
                QFile out(file);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                out.write(map.toUtf8());
                out.close();
                w.world.store->write(u"MapFiles"_qs, type, file);
                ASSERT_FALSE(wizard.fieldListCaptions(type).isEmpty());
                wizard.fg2().buildMappingGrid(type, wizard.fieldListCaptions(type), false, wizard.fg1());
                ASSERT_FALSE(wizard.fg2().mapRefused());
                QStringList unused;
                for (const mapping::UnusedMapLine& l : wizard.fg2().unusedMapLines())
                    unused << l.text + QStringLiteral(" (") + l.why + u')';
                EXPECT_EQ(unused, QStringList());
                names += int(fields.size());
            }
        }
    }
    EXPECT_GT(names, 1000);
}

} // namespace
} // namespace hvn::batch::testing::fields_page
