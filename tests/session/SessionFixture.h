/*
 * Gives each test a newly created company file in its own temporary folder and an open session on
 * it. open() creates the file, then the AppObject, then the session, and the add helpers save
 * through that object's managers, so they need open() to have run. context() joins the object to
 * the prompter and to callbacks that record into the fixture, where a test can read them
 * afterwards. A derived fixture either adds records after the default SetUp or calls open() with
 * its own facts.
 */
#pragma once
// A small company file opened through a fresh object library, a scripted prompter, the status
// texts shown, and helpers to add the records the lookups read.
#include "core/Prompter.h"
#include "objlib/AppObject.h"
#include "session/SessionContext.h"
#include "settings/Options.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace hvn::session::test {

class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override { open(objlib::CompanyFileFacts{}); }

    void open(const objlib::CompanyFileFacts& facts)
    {
        ASSERT_TRUE(m_dir.isValid());
        // The counter rises before it is used, so the first file is company1.db and another open()
        // in the same test gets company2.db.
        path = m_dir.filePath(QStringLiteral("company%1.db").arg(++m_files));
        QString error;
        ASSERT_TRUE(objlib::CompanyFile::create(path, facts, &error)) << error.toStdString();
        app = std::make_unique<objlib::AppObject>();
        ASSERT_TRUE(app->Session().OpenSession(QStringLiteral("test"), QStringLiteral("test"), 2, {}, path, 0));
    }

    // Both callbacks capture this, so the context must not outlive the fixture, and app is
    // dereferenced, so open() must come first.
    SessionContext context()
    {
        return SessionContext{*app, prompter, [this](const QString& t) { statuses << t; }, [this] { ++repaints; }};
    }

    // A saved list record with the given members set.
    objlib::RecordPtr add(objlib::ListManager& m, const QString& name,
                          const std::vector<std::pair<const char16_t*, objlib::Value>>& members = {})
    {
        objlib::RecordPtr r = m.Add(name);
        for (const auto& [member, value] : members)
            r->set(QStringView(member), value);
        // ASSERT_TRUE needs a void function, so helpers that return a record use EXPECT_TRUE and
        // return it even when the save fails.
        EXPECT_TRUE(m.Save(r)) << name.toStdString() << ": " << m.Errors().messages().join(u';').toStdString();
        return r;
    }

    objlib::RecordPtr addAccount(const QString& name, int type, const QString& desc, const QString& number)
    {
        objlib::RecordPtr r = app->Accounts().Add(type, name, {}, {}, desc, true, number);
        EXPECT_TRUE(app->Accounts().Save(r)) << app->Accounts().Errors().messages().join(u';').toStdString();
        return r;
    }

    objlib::RecordPtr addService(const QString& name, double price = 0)
    {
        objlib::RecordPtr r = app->Items().AddServiceSalesOrPurchase(name, {}, {}, price, QStringLiteral("Sales"), {});
        EXPECT_TRUE(app->Items().Save(r)) << app->Items().Errors().messages().join(u';').toStdString();
        return r;
    }

    QString path;
    std::unique_ptr<objlib::AppObject> app;
    core::ScriptedPrompter prompter;
    settings::Options options;
    QStringList statuses;
    int repaints = 0;

private:
    QTemporaryDir m_dir;
    int m_files = 0;
};

} // namespace hvn::session::test
