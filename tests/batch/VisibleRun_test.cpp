// The visible batch run: /AUTORUN without /HIDE starts the run at the main window's first
// activation, imports the bundled sample and ends the program with the hidden run's status.
#include "batch/AutoRun.h"
#include "support/QStringPrint.h"

#include "objlib/AppObject.h"
#include "settings/Options.h"
#include "shell/Roads.h"
#include "shell/WizardTestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace hvn::batch {
namespace {

using settings::Options;

const QString kData = QStringLiteral(HVN_SOURCE_DIR "/data/");

struct VisibleRun {
    shell::testing::WizardWorld world;

    explicit VisibleRun(const QStringList& extra)
        : world(QStringList{QStringLiteral("/AUTORUN"), QStringLiteral("/DELIMITER=Comma"),
                            QStringLiteral("/TEXT_FILE=") + kData + QStringLiteral("sample-invoices.csv"),
                            QStringLiteral("/MAP_FILE=") + kData + QStringLiteral("sample-invoices map.dat"),
                            QStringLiteral("/TXN_TYPE=Invoice")}
                + extra)
    {
        EXPECT_TRUE(world.wizard->Init()) << world.said().join(u'|').toStdString();
        // What a first session in the wizard leaves in the saved settings.
        Options& o = world.options();
        o.setChecked(&Options::chkHasFieldNames, true);
        (void)o.selectText(&Options::cboQBItemType, QStringLiteral("Service"));
        (void)o.selectText(&Options::cboQBAccount, QStringLiteral("Sales"));
        world.prompter.reset();
        shell::setActiveWizard(world.wizard.get());
        installAutoRunner();
    }
    ~VisibleRun()
    {
        shell::setAutoRunner({});
        shell::setActiveWizard(nullptr);
    }
    // The invoices in the company file, read with a session of the test's own (the run has
    // closed the wizard's).
    [[nodiscard]] QStringList references()
    {
        objlib::AppObject reader;
        EXPECT_TRUE(reader.Session().OpenSession(QStringLiteral("test"), QStringLiteral("test"), 2, {},
                                                 world.path(QStringLiteral("company.db")), 0));
        objlib::TxnManager& m = reader.Invoices();
        m.Clear();
        QStringList refs;
        if (m.Query(QStringLiteral("S-1000"), QStringLiteral("S-9999")))
            for (int i = 1; i <= m.Count(); ++i)
                refs << m.Item(i)->text(u"RefNumber");
        m.Clear();
        return refs;
    }
};

TEST(VisibleRun, ImportsTheSampleAndEndsWithStatusZero)
{
    VisibleRun r({});
    EXPECT_FALSE(r.world.wizard->Form_Activate()) << "the run ends the program";
    EXPECT_EQ(r.world.endedWith, 0) << r.world.said().join(u'|').toStdString();
    // Every reference of the sample, once each.
    QFile sample(kData + QStringLiteral("sample-invoices.csv"));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    QStringList expected;
    for (const QByteArray& line : sample.readAll().split('\n').mid(1))
        if (const QString ref = QString::fromUtf8(line.split(',').first()).trimmed();
            !ref.isEmpty() && !expected.contains(ref))
            expected << ref;
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(r.references(), expected);
}

TEST(VisibleRun, AWriterThatCannotStartIsAFailedRun)
{
    VisibleRun r({});
    // The company file's only A/R account cannot be found or made: the writer stops before its rows.
    (void)r.world.wizard->dispatch().setWriter(QStringLiteral("WriteInvoice"), [&r](bool) {
        r.world.wizard->WriterRefusal = QStringLiteral("no A/R account");
        return false;
    });
    EXPECT_TRUE(r.world.wizard->Form_Activate()) << "a failed run leaves the wizard open";
    EXPECT_TRUE(r.world.wizard->batchFailed());
    EXPECT_EQ(r.world.endedWith, -1);
    const QStringList said = r.world.said();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.last(), u"Error - no A/R account"_qs);
    EXPECT_TRUE(r.references().isEmpty());
}

} // namespace
} // namespace hvn::batch
