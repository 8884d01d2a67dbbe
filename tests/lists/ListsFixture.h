/*
 * Gives every list test a new company file on disk, an open session on it and a context to hand to
 * the writers. SetUp opens a file with default facts; a test that needs another version, country
 * or preference opens again, which replaces app and cx. The prompter, options and run state belong
 * to the fixture and stay as they are over such a reopening. References to managers taken from the
 * old app must not be used after it.
 */
#pragma once
// A temporary company file opened through a fresh AppObject, with a scripted prompter, the
// options and the run state the list-record writers read.
#include "core/Prompter.h"
#include "app/Switches.h"
#include "lists/ListContext.h"
#include "objlib/AppObject.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace hvn::lists::test {

class ListsFixture : public ::testing::Test {
protected:
    void SetUp() override { open(objlib::CompanyFileFacts{}); }

    void open(const objlib::CompanyFileFacts& facts)
    {
        ASSERT_TRUE(m_dir.isValid());
        // The counter gives each opening its own file in the same directory, company1.db and then
        // company2.db, so a second open never meets records of the first.
        const QString path = m_dir.filePath(QStringLiteral("company%1.db").arg(++m_files));
        QString error;
        ASSERT_TRUE(objlib::CompanyFile::create(path, facts, &error)) << error.toStdString();
        // The context is built from *app, so it has to go before the next line destroys the old
        // AppObject.
        cx.reset();
        app = std::make_unique<objlib::AppObject>();
        ASSERT_TRUE(app->Session().OpenSession(QStringLiteral("test"), QStringLiteral("test"), 2, {}, path, 0));
        // Comes after OpenSession because companyFacts reads the country from the session.
        cx = std::make_unique<ListContext>(ListContext{*app, prompter, options, run, companyFacts()});
    }

    session::CompanyFacts companyFacts()
    {
        return session::readCompanyFacts(*app, app->Session().Country(), app::Switches{});
    }

    void openVersion(const char* version, const char* country = "US")
    {
        // Only version and country are set; the other facts keep their defaults.
        objlib::CompanyFileFacts facts;
        facts.VersionNumber = QString::fromLatin1(version);
        facts.Country = QString::fromLatin1(country);
        open(facts);
    }

    // The saved record of that full name in the list, or nothing.
    objlib::RecordPtr find(objlib::ListManager& m, const QString& fullName)
    {
        m.Clear();
        return m.Find(fullName);
    }

    objlib::RecordPtr add(objlib::ListManager& m, const QString& name, const QString& parent = {}, bool active = true)
    {
        // The name is the last level only and the parent a full name: "Job" with parent "Cust" is
        // found as "Cust:Job". A failed save marks the test as failed but still returns the
        // record.
        objlib::RecordPtr r = m.Add(name, active, parent);
        EXPECT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
        return r;
    }

    int count(objlib::ListManager& m)
    {
        m.Clear();
        EXPECT_TRUE(m.QueryAll());
        return m.Count();
    }

    // Item settings page: kind, accounts and tax code of new items.
    void pageKind(const QString& kind)
    {
        options.cboQBItemType.entries = {QStringLiteral("Service"), QStringLiteral("Inventory Part"),
                                         QStringLiteral("Non-Inventory Part"), QStringLiteral("Other Charge")};
        // The lookup needs the entries, so they are filled first.
        options.cboQBItemType.index = options.cboQBItemType.find(kind);
        options.cboQBItemType.freeText = kind;
        for (auto* c : {&options.cboQBAccount, &options.cboQBIncomeAccount})
            c->freeText = QStringLiteral("Sales");
        options.cboQBCOGSAccount.freeText = QStringLiteral("Cost of Goods Sold");
        options.cboQBAssetAccount.freeText = QStringLiteral("Inventory Asset");
    }

    QStringList titles() const
    {
        QStringList t;
        for (const core::Message& m : prompter.asked())
            t << m.title;
        return t;
    }

    std::unique_ptr<objlib::AppObject> app;
    core::ScriptedPrompter prompter;
    settings::Options options;
    ImportRun run;
    std::unique_ptr<ListContext> cx;

private:
    QTemporaryDir m_dir;
    int m_files = 0;
};

} // namespace hvn::lists::test
