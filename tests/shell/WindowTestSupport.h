#pragma once
// Helpers of the tests that drive the real windows offscreen: answering a modal window when it
// comes up, the program's boxes routed to a test's prompter, and the books read back.
#include "app/Program.h"
#include "objlib/AppObject.h"
#include "objlib/TxnManager.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace hvn::shell::testing {

inline const QString kBatchFixtures = QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/");

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs `act` on the next modal dialog of type D once it is up, for as long as it lives. Start-up
// and the import turn the event loop before such a dialog opens (status and splash), so it is
// looked for at every turn rather than at the first.
template <class D>
class WhenModal {
public:
    explicit WhenModal(std::function<void(D&)> act) : m_act(std::move(act))
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (!d)
                return;
            m_poll.stop();
            ++m_seen;
            m_act(*d);
        });
        m_poll.start();
    }
    [[nodiscard]] int seen() const { return m_seen; }

private:
    std::function<void(D&)> m_act;
    QTimer m_poll;
    int m_seen = 0;
};

// The main window shown and made the active one, so that Alt keys reach it; what start-up asked
// is forgotten.
template <class Window, class Prompter>
void showActive(Window& win, Prompter& prompter)
{
    win.refresh();
    win.show();
    win.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&win));
    prompter.reset();
}

// The program's boxes (the links' boxes among them) go to the world's prompter while it lives.
struct ProgramOf {
    explicit ProgramOf(app::Program& p) { app::setProgram(&p); }
    ~ProgramOf() { app::setProgram(nullptr); }
};

// The fields named, joined by "|", of every transaction of one kind of a company file, read
// from the file by an object library of its own.
inline QStringList txnsOf(const QString& file, const std::function<objlib::TxnManager&(objlib::AppObject&)>& kind,
                          const QStringList& fields)
{
    objlib::AppObject app;
    objlib::CallError error;
    if (!app.openFile(file, &error))
        return {error.description};
    objlib::TxnManager& txns = kind(app);
    txns.Clear();
    QStringList out;
    if (txns.Query(u"A"_qs, u"Z"_qs))
        for (int i = 1; i <= txns.Count(); ++i) {
            const objlib::RecordPtr r = txns.Item(i);
            QStringList values;
            for (const QString& field : fields)
                values << r->text(field);
            out << values.join(u'|');
        }
    out.sort();
    return out;
}

// The fields named of every invoice ("Ref|total|balance" when none are named).
inline QStringList invoicesOf(const QString& file, const QStringList& fields = {})
{
    static const QStringList kRefTotalBalance{u"RefNumber"_qs, u"TotalAmount"_qs, u"BalanceRemaining"_qs};
    return txnsOf(
        file, [](objlib::AppObject& a) -> objlib::TxnManager& { return a.Invoices(); },
        fields.isEmpty() ? kRefTotalBalance : fields);
}

} // namespace hvn::shell::testing
